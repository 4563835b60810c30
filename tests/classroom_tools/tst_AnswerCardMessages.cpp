/*
 * Pins down the JSON that answer cards exchange with the message server and the question service.
 * Builders turn ids and flags into text, readers take replies and record lists apart, and the list
 * of answers travels as JSON text inside another JSON object. The same list text also enters the
 * string that requests are signed over, so its key order and escaping matter there. A fake
 * question service at the end takes the built parameters and gives back replies for the readers,
 * which ties both directions together.
 */
#include "classroom_tools/AnswerCardMessages.h"
#include "core/RequestText.h"

#include "FakePlatform/FakeQuestions.h"

#include "TestMain.h"

#include <QJsonDocument>

// Lets a list of records be a test data column: addColumn and QFETCH need the type known to
// QVariant.
Q_DECLARE_METATYPE(QList<AnswerRecord>)

namespace {

// Text that does not parse gives an empty object, so a slip in an expected literal shows up as a
// failed comparison, not as a parse error.
QJsonObject parsed(const char *json)
{
    return QJsonDocument::fromJson(json).object();
}

// The course, lesson and question ids are the same in each record, so rows differ just in what
// they test. A name is written out only when hasName is set; the name's own text does not decide
// it.
AnswerRecord record(const QString &answer, bool isRight, int userId, const QString &name = QString(),
                    bool hasName = false)
{
    AnswerRecord r;
    r.answer = answer;
    r.ciId = 31;
    r.cpiId = 402;
    r.cpqId = 7001;
    r.isRight = isRight;
    r.uiId = userId;
    r.uiName = name;
    r.hasName = hasName;
    return r;
}

} // namespace

class tst_AnswerCardMessages : public QObject
{
    Q_OBJECT
private slots:
    void messagesCarryOnlyTheirKeysAsText_data();
    void messagesCarryOnlyTheirKeysAsText();
    void savedQuestionReadsTheReplyBody_data();
    void savedQuestionReadsTheReplyBody();
    void answerListSignText_data();
    void answerListSignText();
    void listTextComesBackAsTheSameArray();
    void recordsOfAnotherClassroom();
    void fakeQuestionServiceKeepsWhatIsSaved();
};

void tst_AnswerCardMessages::messagesCarryOnlyTheirKeysAsText_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QJsonObject>("expected");
    QTest::newRow("203 question")
        << AnswerCardMessages::question(31, 101, 7001, "/q/1.png", 180, "AC")
        << parsed(R"({"courseId":"31","typeId":"203","sendUserId":"101","questionId":"7001",
                     "questionImage":"/q/1.png","countDown":"180","questionAnswer":"AC"})");
    // The last argument becomes isTeacher as "1" or "0". A student's own card sends "1" and a
    // relayed keypad answer "0", so read the value as these rows use it and not by the key's name.
    QTest::newRow("205 from a student's card")
        << AnswerCardMessages::answer(202, "小明", 7001, "AD", 31, true)
        << parsed(R"({"typeId":"205","sendUserId":"202","sendUsername":"小明","questionId":"7001",
                     "content":"AD","roomId":"31","isTeacher":"1"})");
    QTest::newRow("205 relayed keypad answer")
        << AnswerCardMessages::answer(303, "键盘", 7001, "I", 31, false)
        << parsed(R"({"typeId":"205","sendUserId":"303","sendUsername":"键盘","questionId":"7001",
                     "content":"I","roomId":"31","isTeacher":"0"})");
    QTest::newRow("206 stop") << AnswerCardMessages::stop(101, 7001, 31)
                              << parsed(R"({"typeId":"206","sendUserId":"101","questionId":"7001","roomId":"31"})");
    // The question id is passed on unchecked: -1, the value before a save, goes out as the text
    // "-1".
    QTest::newRow("206 before a question was saved")
        << AnswerCardMessages::stop(101, -1, 31)
        << parsed(R"({"typeId":"206","sendUserId":"101","questionId":"-1","roomId":"31"})");
    // The flag is always "1" here; the builder takes no argument for it.
    QTest::newRow("saveOrUpdate parameters")
        << AnswerCardMessages::saveQuestionParams(31, 402, "/q/1.png", "BF")
        << parsed(R"({"ciId":"31","cpiId":"402","cpqPic":"/q/1.png","cpqResult":"BF","flag":"1"})");
}

void tst_AnswerCardMessages::messagesCarryOnlyTheirKeysAsText()
{
    QFETCH(QJsonObject, message);
    QFETCH(QJsonObject, expected);
    // Whole objects are compared, so an extra key or a number in place of text fails just as a
    // missing key does.
    QCOMPARE(message, expected);
}

void tst_AnswerCardMessages::savedQuestionReadsTheReplyBody_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("questionId");
    QTest::addColumn<QString>("image");
    QTest::newRow("number and path") << QByteArray(R"({"code":0,"body":{"cpqId":7001,"cpqPic":"/q/1.png"}})") << 7001
                                     << "/q/1.png";
    // The id counts only as a JSON number: "7001" in quotes reads as 0, while the path beside it
    // is still taken.
    QTest::newRow("id as text") << QByteArray(R"({"body":{"cpqId":"7001","cpqPic":"/q/1.png"}})") << 0 << "/q/1.png";
    // A reply without a body is no error to the reader; it yields id 0 and no path, so callers
    // have to test for those.
    QTest::newRow("no body") << QByteArray(R"({"code":0})") << 0 << "";
    QTest::newRow("empty") << QByteArray("{}") << 0 << "";
}

void tst_AnswerCardMessages::savedQuestionReadsTheReplyBody()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, questionId);
    QFETCH(QString, image);
    const auto saved = AnswerCardMessages::savedQuestion(QJsonDocument::fromJson(reply).object());
    QCOMPARE(saved.questionId, questionId);
    QCOMPARE(saved.questionImage, image);
}

void tst_AnswerCardMessages::answerListSignText_data()
{
    QTest::addColumn<QList<AnswerRecord>>("records");
    QTest::addColumn<int>("teacherId");   // -1: the teacher's own variant
    QTest::addColumn<QByteArray>("signText");
    // An empty list is signed as "[]" and not left out.
    QTest::newRow("no records") << QList<AnswerRecord>{} << -1
                                << QByteArray("coursePeroidAnswersList=[]&key=KW");
    // Records keep their list order, but the keys inside each one are sorted, as QJsonObject
    // stores them. The text has no spaces or line breaks, since the signature covers each
    // character.
    QTest::newRow("records in list order")
        << QList<AnswerRecord>{record("AC", true, 202), record("B", false, 203)} << -1
        << QByteArray(R"(coursePeroidAnswersList=[{"answer":"AC","ciId":"31","cpiId":"402","cpqId":"7001",)"
                      R"("isRight":"1","uiId":"202"},{"answer":"B","ciId":"31","cpiId":"402","cpqId":"7001",)"
                      R"("isRight":"0","uiId":"203"}]&key=KW)");
    // The quote in the name is escaped once, by the list's own JSON. Signing adds no second layer,
    // so the text holds \" and not \\\". The parameters follow in key order, with the key last.
    QTest::newRow("name with a double quote")
        << QList<AnswerRecord>{record("A", false, 303, "Tom \"T\"", true)} << 101
        << QByteArray(R"(coursePeroidAnswersList=[{"answer":"A","ciId":"31","cpiId":"402","cpqId":"7001",)"
                      R"("isRight":"0","uiId":"303","uiName":"Tom \"T\""}]&isTeacher=0&tiId=101&key=KW)");
    QTest::newRow("keypad variant, nobody answered")
        << QList<AnswerRecord>{} << 101 << QByteArray("coursePeroidAnswersList=[]&isTeacher=0&tiId=101&key=KW");
}

void tst_AnswerCardMessages::answerListSignText()
{
    QFETCH(QList<AnswerRecord>, records);
    QFETCH(int, teacherId);
    QFETCH(QByteArray, signText);
    // A negative teacher id is just this table's switch between the two builders; it is not passed
    // on to either.
    const QJsonObject params = teacherId < 0 ? AnswerCardMessages::batchSaveParams(records)
                                             : AnswerCardMessages::keypadBatchSaveParams(records, teacherId);
    QCOMPARE(BuildSignString(params, "KW"), signText);
}

void tst_AnswerCardMessages::listTextComesBackAsTheSameArray()
{
    // Quotes, a backslash and a non-Latin letter in the name are what a wrong layer of escaping
    // would damage. The second record has no name.
    const QList<AnswerRecord> records{record("AB", true, 303, "Tom \"T\" \\ 张", true), record("", false, 0)};
    const QString text = AnswerCardMessages::answerListText(records);
    // The list travels as a string inside a JSON object: encode and decode it as the
    // message server's peers do.
    const QByteArray carried = QJsonDocument(QJsonObject{{"coursePeroidAnswersList", text}}).toJson();
    // Two parses are needed: the first undoes the outer object's escaping and gives the list text
    // back, the second reads that text as an array.
    const QString back = QJsonDocument::fromJson(carried).object().value("coursePeroidAnswersList").toString();
    const QJsonArray array = QJsonDocument::fromJson(back.toUtf8()).array();
    QCOMPARE(array.size(), 2);
    QCOMPARE(array.at(0).toObject(), AnswerCardMessages::recordObject(records.at(0)));
    QCOMPARE(array.at(0).toObject().value("uiName").toString(), QString("Tom \"T\" \\ 张"));
    // Without hasName the key is absent, which a receiver can tell from an empty name.
    QVERIFY(!array.at(1).toObject().contains("uiName"));
}

void tst_AnswerCardMessages::recordsOfAnotherClassroom()
{
    // One good record, one with wrong types and one item that is no object. Each yields a record,
    // so positions in the result match those in the array and nothing is skipped.
    const QJsonArray array = QJsonDocument::fromJson(
        R"([{"answer":"AC","cpqId":"7001","uiId":"303","uiName":"键盘甲","isRight":"1"},
            {"answer":"B","cpqId":"x","uiId":12},
            "not a record"])").array();
    const QList<AnswerRecord> records = AnswerCardMessages::records(array);
    QCOMPARE(records.size(), 3);
    QCOMPARE(records.at(0).answer, QString("AC"));
    QCOMPARE(records.at(0).cpqId, 7001);
    QCOMPARE(records.at(0).uiId, 303);
    QCOMPARE(records.at(0).uiName, QString("键盘甲"));
    // The text "x" is no number and gives 0, the same as a missing id.
    QCOMPARE(records.at(1).cpqId, 0);
    QCOMPARE(records.at(1).uiId, 0);   // a number where text belongs counts as none
    // An item that is not an object is read as a record with no values.
    QCOMPARE(records.at(2).answer, QString());
}

void tst_AnswerCardMessages::fakeQuestionServiceKeepsWhatIsSaved()
{
    FakeQuestions questions;
    const QJsonObject saved =
        questions.saveOrUpdate(AnswerCardMessages::saveQuestionParams(31, 402, "/q/1.png", "AC"));
    // The fake has to send the id as a number, because savedQuestion would read a quoted one as 0.
    QCOMPARE(saved.value("body").toObject().value("cpqId").type(), QJsonValue::Double);
    QCOMPARE(AnswerCardMessages::savedQuestion(saved).questionImage, QString("/q/1.png"));
    // A refused save answers with msg and stores nothing, which is why the count below stays at
    // one.
    QVERIFY(questions.saveOrUpdate(AnswerCardMessages::saveQuestionParams(31, 402, "", "AC")).contains("msg"));
    QCOMPARE(questions.questions().size(), 1);

    // Success means that msg is missing or empty; a refusal carries text in it.
    QVERIFY(!questions.batchSaveAnswer(AnswerCardMessages::keypadBatchSaveParams({record("A", true, 5)}, 101))
                 .value("msg").toString().size());
    // "[{" is cut-off JSON. The fake parses the list text before storing, so this call adds no
    // batch and the size checked below is still 1.
    const QJsonObject refused = questions.batchSaveAnswer({{"coursePeroidAnswersList", "[{"}});
    QVERIFY(!refused.value("msg").toString().isEmpty());
    QCOMPARE(questions.batches().size(), 1);
    QCOMPARE(questions.batches().at(0).records.size(), 1);
    QCOMPARE(questions.batches().at(0).params.value("tiId").toString(), QString("101"));
}

KUVO_TEST_GUILESS_MAIN(tst_AnswerCardMessages)
#include "tst_AnswerCardMessages.moc"
