/*
 * Checks what RoomCommand and ClassroomCard take from JSON when fields are missing, of the wrong
 * type or out of range. Messages are parsed by object() first, so RoomCommand sees a QJsonObject,
 * while ClassroomCard::read gets the text and reports a problem itself. The number rules differ by
 * field: a command's roomId counts only as a JSON number, whereas typeId and a card's lessonId
 * count only as text.
 */
#include "classroom/ClassroomCard.h"
#include "core/RoomCommand.h"

#include "TestMain.h"

#include <QJsonDocument>

namespace {

// Text that does not parse, or whose root is no object, gives an empty object, so a typing error
// in a row behaves like missing fields.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

// The readers of the chat messages that reach a classroom: the course a platform command
// names, which spirit messages go on into a course room, and a classroom card's content.
class tst_RoomCommand : public QObject
{
    Q_OBJECT
private slots:
    void courseIsWholeNumber_data();
    void courseIsWholeNumber();
    void spiritMessagesPassOnlyIntoOwnCourse_data();
    void spiritMessagesPassOnlyIntoOwnCourse();
    void cardContent_data();
    void cardContent();
};

void tst_RoomCommand::courseIsWholeNumber_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("course");
    QTest::newRow("number") << QByteArray(R"({"typeId":"401","roomId":1024})") << 1024;
    // Digits in quotes are not converted; the result is 0, the same as for a missing roomId.
    QTest::newRow("text") << QByteArray(R"({"typeId":"401","roomId":"1024"})") << 0;
    QTest::newRow("missing") << QByteArray(R"({"typeId":"401"})") << 0;
    // A fraction is refused, not cut down to course 1024.
    QTest::newRow("fraction") << QByteArray(R"({"roomId":1024.5})") << 0;
    // This is 2^32 + 1024. Cut to 32 bits it would become 1024 and name a real-looking course, so
    // a number beyond int has to give 0.
    QTest::newRow("beyond int") << QByteArray(R"({"roomId":4294968320})") << 0;
    // The sign is not checked here: a negative whole number comes back as it is.
    QTest::newRow("negative") << QByteArray(R"({"roomId":-7})") << -7;
    QTest::newRow("object") << QByteArray(R"({"roomId":{"id":1024}})") << 0;
}

void tst_RoomCommand::courseIsWholeNumber()
{
    QFETCH(QByteArray, message);
    QFETCH(int, course);
    QCOMPARE(RoomCommand::courseOf(object(message)), course);
}

void tst_RoomCommand::spiritMessagesPassOnlyIntoOwnCourse_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<int>("course");
    QTest::addColumn<bool>("isPassed");
    QTest::newRow("text into own course") << QByteArray(R"({"typeId":"0","content":"hi"})") << 2001 << true;
    QTest::newRow("card into own course") << QByteArray(R"({"typeId":"110"})") << 2001 << true;
    QTest::newRow("into another course") << QByteArray(R"({"typeId":"0"})") << 2000 << false;
    // Course 0 is what courseOf returns when none is named; it differs from the own course 2001,
    // so the message stays out.
    QTest::newRow("no course") << QByteArray(R"({"typeId":"0"})") << 0 << false;
    // These codes are held back even when the course is the right one, so for them the type
    // decides, not the course.
    for (const char *code : {"60", "61", "401", "402", "403", "203", "205", "206"})
        QTest::newRow(qPrintable(QString("command %1").arg(code)))
            << QJsonDocument(QJsonObject{{"typeId", code}}).toJson(QJsonDocument::Compact) << 2001 << false;
    // A typeId that is no text reads as 0, the code of plain text, so this message passes although
    // "60" as text is held back.
    QTest::newRow("code 60 as number reads as 0") << QByteArray(R"({"typeId":60})") << 2001 << true;
}

void tst_RoomCommand::spiritMessagesPassOnlyIntoOwnCourse()
{
    QFETCH(QByteArray, message);
    QFETCH(int, course);
    QFETCH(bool, isPassed);
    QCOMPARE(RoomCommand::isPassedOn(object(message), course, 2001), isPassed);
}

void tst_RoomCommand::cardContent_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("lessonId");
    QTest::addColumn<bool>("isOrdinaryStart");
    QTest::addColumn<bool>("isProblem");
    // An ordinary start needs both classroomType "1" and option "start"; the next two rows change
    // one of them each and lose it.
    QTest::newRow("ordinary start")
        << R"({"roomId":"2001","courseName":"数学","lessonId":"57","classroomType":"1","option":"start"})" << 57 << true
        << false;
    QTest::newRow("temporary start") << R"({"lessonId":"57","classroomType":"2","option":"start"})" << 57 << false << false;
    QTest::newRow("stop") << R"({"lessonId":"57","classroomType":"1","option":"stop"})" << 57 << false << false;
    // isOrdinaryStart says nothing about the lesson: it stays true while lessonId is 0, so code
    // that needs a lesson has to look at lessonId too.
    QTest::newRow("lesson missing") << R"({"classroomType":"1","option":"start"})" << 0 << true << false;
    QTest::newRow("lesson as number") << R"({"lessonId":57,"classroomType":"1","option":"start"})" << 0 << true << false;
    // The type is compared as text, so the number 1 does not make an ordinary start, although the
    // lesson is still read.
    QTest::newRow("type as number") << R"({"lessonId":"57","classroomType":1,"option":"start"})" << 57 << false << false;
    // Anything but a JSON object sets the problem text and leaves a card with lesson 0 that is no
    // ordinary start. A missing or mistyped field, by contrast, is not reported as a problem.
    QTest::newRow("plain text") << "下课了" << 0 << false << true;
    QTest::newRow("array") << R"(["start"])" << 0 << false << true;
    QTest::newRow("empty") << "" << 0 << false << true;
}

void tst_RoomCommand::cardContent()
{
    QFETCH(QString, content);
    QFETCH(int, lessonId);
    QFETCH(bool, isOrdinaryStart);
    QFETCH(bool, isProblem);
    QString problem;
    const ClassroomCard card = ClassroomCard::read(content, &problem);
    QCOMPARE(card.lessonId, lessonId);
    QCOMPARE(card.isOrdinaryStart(), isOrdinaryStart);
    QCOMPARE(!problem.isEmpty(), isProblem);
}

KUVO_TEST_MAIN(tst_RoomCommand)
#include "tst_RoomCommand.moc"
