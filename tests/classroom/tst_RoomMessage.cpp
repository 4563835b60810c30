/*
 * Follows a room message in both directions. Received bytes become a QJsonObject through read,
 * takeSender settles who sent it, and number and code fetch its fields; fromUser and write make
 * the bytes of an outgoing one. Ids and type codes travel as decimal texts, not JSON numbers, and
 * the rows pin what happens when they do not. One test writes a message and reads it back, which
 * ties the two directions together.
 */
#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include "TestMain.h"

#include <QJsonDocument>

class tst_RoomMessage : public QObject
{
    Q_OBJECT
private slots:
    void readsUpToFirstNul_data();
    void readsUpToFirstNul();
    void numbersAreDecimalTexts_data();
    void numbersAreDecimalTexts();
    void senderIsWhomTheServerNames_data();
    void senderIsWhomTheServerNames();
    void writesCompactUtf8();
    void boardCodesAreTheBoardsOnly();
};

void tst_RoomMessage::readsUpToFirstNul_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isRead");
    QTest::addColumn<QString>("typeId");
    QTest::newRow("object") << QByteArray(R"({"typeId":"30","sendUserId":"7"})") << true << "30";
    QTest::newRow("chinese text") << QByteArray(R"({"typeId":"204","acceptUsername":"李同学"})") << true << "204";
    // An object without fields is a valid message: read succeeds, and only the typeId is missing.
    QTest::newRow("empty object") << QByteArray("{}") << true << "";
    // The count of bytes is not trusted: a NUL inside ends the text, which is then cut.
    QTest::newRow("NUL inside") << QByteArray("{\"typeId\":\"3\0\"}", 16) << false << "";
    // The explicit length is needed because QByteArray would stop at the NUL itself. The 23 bytes
    // are 15 of the object, the NUL and 7 of garbage, and the garbage must not spoil the object.
    QTest::newRow("NUL after the object") << QByteArray("{\"typeId\":\"30\"}\0garbage", 23) << true << "30";
    // The root has to be an object; a good message wrapped in an array is refused, not unwrapped.
    QTest::newRow("array") << QByteArray(R"([{"typeId":"30"}])") << false << "";
    QTest::newRow("string") << QByteArray(R"("30")") << false << "";
    QTest::newRow("no JSON") << QByteArray("typeId=30") << false << "";
    QTest::newRow("nothing") << QByteArray() << false << "";
}

void tst_RoomMessage::readsUpToFirstNul()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isRead);
    QFETCH(QString, typeId);
    QJsonObject message;
    QString problem;
    QCOMPARE(RoomMessage::read(bytes.constData(), unsigned(bytes.size()), message, problem), isRead);
    // The problem text is filled exactly when read returns false, so a caller may test either one.
    QCOMPARE(problem.isEmpty(), isRead);
    QCOMPARE(message.value("typeId").toString(), typeId);
}

void tst_RoomMessage::numbersAreDecimalTexts_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<int>("number");
    QTest::newRow("decimal text") << QJsonValue("1024") << 1024;
    QTest::newRow("negative text") << QJsonValue("-1") << -1;
    // A number that is not in quotes gives 0, just as a missing field does, so the two cannot be
    // told apart by the result.
    QTest::newRow("JSON number") << QJsonValue(30) << 0;
    // The second character is the letter O. The text is refused as a whole, and the leading 3 is
    // not kept.
    QTest::newRow("not a number") << QJsonValue("3O") << 0;
    // Only base 10 is read; with the base taken from the prefix this would be 30.
    QTest::newRow("hexadecimal") << QJsonValue("0x1e") << 0;
    QTest::newRow("null") << QJsonValue() << 0;
    QTest::newRow("object") << QJsonValue(QJsonObject{{"a", "1"}}) << 0;
}

void tst_RoomMessage::numbersAreDecimalTexts()
{
    QFETCH(QJsonValue, value);
    QFETCH(int, number);
    QCOMPARE(RoomMessage::number(QJsonObject{{"typeId", value}}, "typeId"), number);
    // code is number applied to the key typeId, so both have to agree for each value.
    QCOMPARE(RoomMessage::code(QJsonObject{{"typeId", value}}), number);
    QCOMPARE(RoomMessage::number(QJsonObject{}, "typeId"), 0);
}

void tst_RoomMessage::senderIsWhomTheServerNames_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("isTaken");
    QTest::newRow("own id") << QJsonObject{{"typeId", "30"}, {"sendUserId", "1002"}} << true;
    // A message without sendUserId is taken, and takeSender writes in the id it was given, 1002.
    QTest::newRow("no sender written") << QJsonObject{{"typeId", "53"}, {"acceptUserId", "1003"}} << true;
    QTest::newRow("forged sender") << QJsonObject{{"typeId", "107"}, {"sendUserId", "1001"}} << false;
    // The number equals the given id, yet it is refused, because the sender has to be written as
    // text.
    QTest::newRow("sender as a number") << QJsonObject{{"typeId", "30"}, {"sendUserId", 1002}} << false;
    // An empty text counts as a sender that does not match, unlike a field that is absent.
    QTest::newRow("empty sender") << QJsonObject{{"typeId", "30"}, {"sendUserId", ""}} << false;
}

void tst_RoomMessage::senderIsWhomTheServerNames()
{
    QFETCH(QJsonObject, message);
    QFETCH(bool, isTaken);
    QJsonObject taken = message;
    // takeSender changes the object it is given, so it works on a copy and the row's message stays
    // for the comparison below.
    QCOMPARE(RoomMessage::takeSender(taken, 1002), isTaken);
    // After success the field is "1002", whether it was there before or was added. After a refusal
    // it reads as before; for the numeric sender toString gives an empty text on both sides.
    QCOMPARE(taken.value("sendUserId").toString(), isTaken ? QString("1002") : message.value("sendUserId").toString());
}

void tst_RoomMessage::writesCompactUtf8()
{
    const QJsonObject message = RoomMessage::fromUser(RoomTrophy, 1001, {{"acceptUsername", "李同学"}});
    const QByteArray bytes = RoomMessage::write(message);
    // No blanks or line breaks between the parts, and no closing NUL counted in the size. The
    // values used here hold no blanks of their own, so the check is exact.
    QVERIFY(!bytes.contains(' ') && !bytes.contains('\n') && !bytes.endsWith('\0'));
    QVERIFY(bytes.contains(QString("李同学").toUtf8()));
    QJsonObject back;
    QString problem;
    QVERIFY(RoomMessage::read(bytes.constData(), unsigned(bytes.size()), back, problem));
    // The constant RoomTrophy and the user id 1001 come back as the texts "204" and "1001", beside
    // the extra field.
    QCOMPARE(back, (QJsonObject{{"typeId", "204"}, {"sendUserId", "1001"}, {"acceptUsername", "李同学"}}));
}

void tst_RoomMessage::boardCodesAreTheBoardsOnly()
{
    // The loop tries each code from 0 to 1200, so the gaps count as much as the members: 74
    // between 73 and 75 has to be refused. A new board code has to be added to this list too.
    const QList<int> board{71, 72, 73, 75, 76, 100, 103, 104, 105, 108, 109, 111, 200, 305, 1111};
    for (int code = 0; code <= 1200; ++code)
        QCOMPARE(RoomMessage::isBoardCode(code), board.contains(code));
}

KUVO_TEST_GUILESS_MAIN(tst_RoomMessage)
#include "tst_RoomMessage.moc"
