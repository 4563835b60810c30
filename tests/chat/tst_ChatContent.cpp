/*
 * Runs text from outside through the chat's parsing and path functions and compares the results
 * with tables of expected values. Each function ending in _data fills a table, and Qt Test then
 * calls its partner once per row, where QFETCH reads the columns by name. A new case therefore
 * needs only a new row. Bad input is expected to give an empty or invalid result. The only shared
 * state is the global data path, set once before all tests.
 */
#include "chat/ChatContent.h"
#include "chat/ChatFilePath.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QJsonObject>

// The rules that read outside text: chat file paths, thumbnail names and the JSON
// inside gift and notice messages.
class tst_ChatContent : public QObject
{
    Q_OBJECT
private slots:
    // The expected paths below start with this folder, so the two must change together.
    void initTestCase() { g_strAppDataPath = QStringLiteral("/data/"); }
    void thumbnailNames_data();
    void thumbnailNames();
    void chatFilePaths_data();
    void chatFilePaths();
    void giftParsing_data();
    void giftParsing();
    void noticeParsing_data();
    void noticeParsing();
};

void tst_ChatContent::thumbnailNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("thumbnail");
    // The suffix goes before the last dot, so "a.b.png" becomes "a.b_lite.png" and not
    // "a_lite.b.png". A name without a dot gets it at the end.
    QTest::newRow("plain") << "a1b2.png" << "a1b2_lite.png";
    QTest::newRow("several dots") << "a.b.png" << "a.b_lite.png";
    QTest::newRow("no extension") << "photo" << "photo_lite";
    QTest::newRow("chinese") << "照片.jpg" << "照片_lite.jpg";
}

void tst_ChatContent::thumbnailNames()
{
    QFETCH(QString, name);
    QFETCH(QString, thumbnail);
    QCOMPARE(ChatFilePath::thumbnailName(name), thumbnail);
}

void tst_ChatContent::chatFilePaths_data()
{
    // The ids are JSON values and not strings because a message may carry them as text or as
    // numbers; both forms must lead to the same kind of path.
    QTest::addColumn<QJsonValue>("roomId");
    QTest::addColumn<QJsonValue>("sendUserId");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("path");
    QTest::newRow("course picture") << QJsonValue("1001") << QJsonValue("42") << "photo.jpg"
                                    << "/data/chats/1001/42/photo.jpg";
    QTest::newRow("friend voice, numbers") << QJsonValue(888) << QJsonValue(7) << "v.wq" << "/data/chats/888/7/v.wq";
    // The content becomes the last part of a local path. A name with a slash or backslash, or the
    // name "..", could lead out of the sender's folder, so the expected path is empty.
    QTest::newRow("climbing name") << QJsonValue("1001") << QJsonValue("42") << "../../x.png" << "";
    QTest::newRow("absolute name") << QJsonValue("1001") << QJsonValue("42") << "/etc/x" << "";
    QTest::newRow("backslash name") << QJsonValue("1001") << QJsonValue("42") << "a\\b" << "";
    QTest::newRow("dot dot") << QJsonValue("1001") << QJsonValue("42") << ".." << "";
    // An empty name would leave the path of the folder itself, which is no file.
    QTest::newRow("empty name") << QJsonValue("1001") << QJsonValue("42") << "" << "";
    // Room and sender become folder names too, so only whole positive numbers that fit an int are
    // accepted; text with a path in it gives no path at all.
    QTest::newRow("climbing room") << QJsonValue("../..") << QJsonValue("42") << "a.png" << "";
    QTest::newRow("room with path") << QJsonValue("1001/../..") << QJsonValue("42") << "a.png" << "";
    QTest::newRow("negative sender") << QJsonValue("1001") << QJsonValue("-3") << "a.png" << "";
    QTest::newRow("zero room") << QJsonValue("0") << QJsonValue("42") << "a.png" << "";
    // Cutting 10.5 down to 10 would point at another room's folder, so a fraction is refused
    // instead of rounded.
    QTest::newRow("fractional room") << QJsonValue(10.5) << QJsonValue("42") << "a.png" << "";
    // This is 2 to the power of 32, one more than 32 bits can hold; simply cut off it would become
    // 0.
    QTest::newRow("room beyond int") << QJsonValue("4294967296") << QJsonValue("42") << "a.png" << "";
    QTest::newRow("missing sender") << QJsonValue("1001") << QJsonValue() << "a.png" << "";
}

void tst_ChatContent::chatFilePaths()
{
    QFETCH(QJsonValue, roomId);
    QFETCH(QJsonValue, sendUserId);
    QFETCH(QString, content);
    QFETCH(QString, path);
    QJsonObject message{{"roomId", roomId}, {"content", content}};
    if (!sendUserId.isUndefined())
        message.insert("sendUserId", sendUserId);
    QCOMPARE(ChatFilePath::localPath(message, content), path);
}

void tst_ChatContent::giftParsing_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("remark");
    QTest::addColumn<QString>("picture");
    // The remark is two lines, who gave to whom and then count and gift name, here "A" to "B" and
    // 3 of the gift.
    QTest::newRow("gift") << R"({"sendUsername":"A","reviceUsername":"B","giftName":"鲜花","giftCount":"3","giftId":"5","giftUrl":"/gift/5.png"})"
                          << true << "A送给B\n3个鲜花" << "/gift/5.png";
    // The count is read as a string only, so the number 3 leaves its place in the remark empty
    // while the gift stays valid.
    QTest::newRow("numeric count reads empty") << R"({"sendUsername":"A","reviceUsername":"B","giftName":"鲜花","giftCount":3})"
                                               << true << "A送给B\n个鲜花" << "";
    // Names may themselves look like placeholders. All values have to be filled in at once: with
    // one arg() call after another, the "%2" put in as the sender would be replaced by the
    // receiver in the next call.
    QTest::newRow("placeholders in names stay") << R"({"sendUsername":"%2","reviceUsername":"%1","giftName":"%4","giftCount":"%3"})"
                                                << true << "%2送给%1\n%3个%4" << "";
    QTest::newRow("garbage") << "not json {" << false << "" << "";
    QTest::newRow("empty text") << "" << false << "" << "";
    // Well-formed JSON is not enough: an object without gift fields is invalid, and so is an
    // array, even with a gift object inside it.
    QTest::newRow("empty object") << "{}" << false << "" << "";
    QTest::newRow("array") << R"([{"giftName":"x"}])" << false << "" << "";
}

void tst_ChatContent::giftParsing()
{
    QFETCH(QString, content);
    QFETCH(bool, valid);
    QFETCH(QString, remark);
    QFETCH(QString, picture);
    const ChatContent::Gift gift = ChatContent::gift(content);
    // All three fields are compared for invalid gifts too, so a rejected message must not leave
    // half-filled text behind.
    QCOMPARE(gift.valid, valid);
    QCOMPARE(gift.remark, remark);
    QCOMPARE(gift.pictureUrl, picture);
}

void tst_ChatContent::noticeParsing_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("text");
    // Only the "content" field is shown; the uuid beside it must not appear in the text.
    QTest::newRow("recall") << R"({"content":"小明撤回了一条消息","uuid":"u1"})" << "小明撤回了一条消息";
    QTest::newRow("garbage") << "{{" << "";
    QTest::newRow("empty") << "" << "";
    QTest::newRow("array") << R"(["x"])" << "";
    // As with the gift count, a number where a string belongs reads as empty and is not converted
    // to "5".
    QTest::newRow("number content") << R"({"content":5})" << "";
}

void tst_ChatContent::noticeParsing()
{
    QFETCH(QString, content);
    QFETCH(QString, text);
    QCOMPARE(ChatContent::noticeText(content), text);
}

KUVO_TEST_MAIN(tst_ChatContent)
#include "tst_ChatContent.moc"
