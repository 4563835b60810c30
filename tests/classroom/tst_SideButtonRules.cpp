/*
 * Checks three decisions behind the side buttons: what a file picker may show and do, whether the
 * user counts as chat operator, and which message puts a chat picture on the board. The picker
 * tests compare whole PickerContext values. The picture message is compared as compact JSON text,
 * so its keys, its values and their being texts are all fixed.
 */
#include "classroom/SideButtonRules.h"

#include <QJsonDocument>
#include <QtTest>

// What the side buttons of the classroom window hand to the picker and to the board.
class tst_SideButtonRules : public QObject
{
    Q_OBJECT
private slots:
    void pickers_data();
    void pickers();
    void isChatOperator_data();
    void isChatOperator();
    void chatPictureMessage_data();
    void chatPictureMessage();
};

void tst_SideButtonRules::pickers_data()
{
    QTest::addColumn<bool>("isMedia");
    QTest::addColumn<bool>("isTemporary");
    QTest::addColumn<bool>("isRunning");
    QTest::addColumn<QString>("typeFilter");
    QTest::addColumn<bool>("allowConvert");
    QTest::addColumn<bool>("allowShare");
    QTest::addColumn<bool>("allowPlay");
    // Media keeps one type filter and is never converted in these rows; only playing changes. It
    // is allowed in a course while no class runs, and no longer once one does or in the temporary
    // room.
    QTest::newRow("media, course, no class") << true << false << false << "1,7,8,9" << false << true << true;
    QTest::newRow("media, course, class runs") << true << false << true << "1,7,8,9" << false << true << false;
    QTest::newRow("media, temporary room") << true << true << true << "1,7,8,9" << false << true << false;
    // Before class the document picker converts and does not share; in a running class it is the
    // other way round, and the empty filter gives way to the five document types.
    QTest::newRow("documents, course, no class: every type, converted")
        << false << false << false << "" << true << false << true;
    QTest::newRow("documents, course, class runs: documents shared")
        << false << false << true << "1,2,3,4,5" << false << true << true;
    // A temporary room gives documents the same rights as a running class in a course; the
    // contexts differ in the room flag and the two ids.
    QTest::newRow("documents, temporary room") << false << true << true << "1,2,3,4,5" << false << true << true;
}

// A temporary room names neither course nor teacher.
void tst_SideButtonRules::pickers()
{
    QFETCH(bool, isMedia);
    QFETCH(bool, isTemporary);
    QFETCH(bool, isRunning);
    SideButtonRules::PickerContext expected;
    expected.temporaryRoom = isTemporary;
    // The call below passes 2001 and 1001 in each case, so the picker itself has to replace both
    // ids by -1 for a temporary room.
    expected.roomId = isTemporary ? -1 : 2001;
    expected.teacherId = isTemporary ? -1 : 1001;
    QFETCH(QString, typeFilter);
    expected.typeFilter = typeFilter;
    QFETCH(bool, allowConvert);
    expected.allowConvert = allowConvert;
    QFETCH(bool, allowShare);
    expected.allowShare = allowShare;
    QFETCH(bool, allowPlay);
    expected.allowPlay = allowPlay;
    expected.classRunning = isRunning;
    // Both pickers take the same arguments, so one pointer serves the media and the document rows.
    const auto picker = isMedia ? &SideButtonRules::mediaPicker : &SideButtonRules::documentPicker;
    QVERIFY(picker(isTemporary, 2001, 1001, isRunning) == expected);
}

void tst_SideButtonRules::isChatOperator_data()
{
    QTest::addColumn<int>("classing");
    QTest::addColumn<int>("operatorId");
    QTest::addColumn<bool>("isOperator");
    // The user's own id is 1002 in each row. Being operator takes both a running class and an
    // operatorId equal to that id.
    QTest::newRow("holder in a running class") << 1001 << 1002 << true;
    QTest::newRow("another holder") << 1001 << 1003 << false;
    // The right outlives no class: a stale holder is no operator.
    QTest::newRow("no class") << -1 << 1002 << false;
}

void tst_SideButtonRules::isChatOperator()
{
    QFETCH(int, classing);
    QFETCH(int, operatorId);
    QFETCH(bool, isOperator);
    QCOMPARE(SideButtonRules::isChatOperator(classing, operatorId, 1002), isOperator);
}

void tst_SideButtonRules::chatPictureMessage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("uploader");
    QTest::addColumn<QString>("json");
    // QJsonObject keeps its keys sorted, so the compact text has a fixed order and can be compared
    // directly. The ids and the angle are written as texts, and typeId 72 is one of the codes that
    // tst_RoomMessage expects for the board.
    QTest::newRow("bare name") << "a1b2.png" << 1001
                               << R"({"curRotateAngle":"0","fileName":"a1b2.png","fileType":"2",)"
                                  R"("fileUploaderUserId":"1001","picDispMode":"0","sendUserId":"1002","typeId":"72"})";
    // Only the part after the last slash is sent, so this full path gives the same message as the
    // bare name above.
    QTest::newRow("local file") << "/home/u/AppData/Local/KuvoRuVuvuza/chats/2001/1001/a1b2.png" << 1001
                                << R"({"curRotateAngle":"0","fileName":"a1b2.png","fileType":"2",)"
                                   R"("fileUploaderUserId":"1001","picDispMode":"0","sendUserId":"1002","typeId":"72"})";
    // An unknown sender does not stop the message; the -1 is written as it is.
    QTest::newRow("no sender") << "a1b2.png" << -1
                               << R"({"curRotateAngle":"0","fileName":"a1b2.png","fileType":"2",)"
                                  R"("fileUploaderUserId":"-1","picDispMode":"0","sendUserId":"1002","typeId":"72"})";
    // Without a file name the message is an empty object, with no typeId at all. A path that ends
    // in a slash counts the same way, as its last part is empty.
    QTest::newRow("no picture") << "" << 1001 << "{}";
    QTest::newRow("a folder only") << "/home/u/" << 1001 << "{}";
}

void tst_SideButtonRules::chatPictureMessage()
{
    QFETCH(QString, path);
    QFETCH(int, uploader);
    QFETCH(QString, json);
    // The two ids have separate places: the uploader's goes to fileUploaderUserId and the own id
    // 1002 to sendUserId, so showing another user's picture does not change who sends the message.
    const QJsonObject message = SideButtonRules::chatPictureMessage(path, uploader, 1002);
    QCOMPARE(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)), json);
}

QTEST_GUILESS_MAIN(tst_SideButtonRules)
#include "tst_SideButtonRules.moc"
