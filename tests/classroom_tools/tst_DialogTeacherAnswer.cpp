/*
 * Runs the teacher's answer card through whole question rounds against the upload, question and
 * message services of AnswerCardWorld. A test gets a fresh card on its set-up page;
 * startRunningQuestion chooses A and C, clicks start and waits through upload, save and broadcast
 * until the result page is up. From there the tests tick the countdown by hand through
 * showTimelimit and feed in answers through the room, by direct slot calls or with
 * addStudentAnswer. One student client stays in the room throughout and collects its messages, so
 * later tests count stops relative to a number read beforehand.
 */
#include "classroom_tools/AceSdkZt.h"
#include "classroom_tools/AnswerCardMessages.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "core/LoginState.h"
#include "core/RequestText.h"

#include "AnswerCardWorld.h"
#include "ModalCloser.h"
#include "TestMain.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTimer>

#include <climits>
#include <memory>

namespace {

constexpr int kTeacher = 101;
constexpr int kStudent = 202;
constexpr int kCourse = 31;
constexpr int kLesson = 402;

// The card must have a label of this object name, as the result of findChild is used unchecked.
QString labelText(const QWidget &card, const char *name)
{
    return card.findChild<QLabel *>(name)->text();
}

} // namespace

class tst_DialogTeacherAnswer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void questionRunsFromUploadToSavedAnswers();
    void failuresAtTheStartShowTheirText_data();
    void failuresAtTheStartShowTheirText();
    void oneMinuteEndsOnTheSixtyFirstTick();
    void failedSaveIsRetriedWhenTheCountdownEnds();
    void slowSaveAfterStopEndsTheQuestionOnce();
    void closingBeforeTheQuestionWasSavedEndsNothing();
    void answersOfTheRoomAreFiltered_data();
    void answersOfTheRoomAreFiltered();
    void sameNameCountsTwiceInOneRow();
    void aMemberCountsOnceByCardOrKeypad_data();
    void aMemberCountsOnceByCardOrKeypad();
    void otherClassroomRowsOnlyOnTheResultPage();
    void stopTimerIsALateBackstop_data();
    void stopTimerIsALateBackstop();

private:
    // Starts a question "AC" of `minutes` on the card and waits until it runs.
    bool startRunningQuestion(const QString &minutes = "1");
    // The text of the next message box, which is closed.
    static QPointer<ModalCloser> catchTip(QString *text);

    // Declared first and so destroyed last, after the card and the student client that use its
    // services.
    std::unique_ptr<AnswerCardWorld> m_world;
    std::unique_ptr<DialogTeacherAnswer> m_card;
    std::unique_ptr<RoomMember> m_student;
    // Path of a local picture file, which startQuestion gives to the card and the start button
    // uploads.
    QString m_picture;
};

void tst_DialogTeacherAnswer::initTestCase()
{
    m_world = std::make_unique<AnswerCardWorld>();
    QVERIFY(m_world->isReady());
    m_picture = AnswerCardWorld::makePicture("answer_picture.png", Qt::darkCyan);
    // The card runs as this user: its stops carry this id, and an answer sent under it is not
    // counted.
    g_nUserId = kTeacher;
    g_strTicketId = QString::fromLatin1(m_world->messages.issueTicket(quint32(kTeacher)));
    handLoginTicketToMessages();
    m_student = std::make_unique<RoomMember>(kStudent, kCourse, m_world->messages.port(),
                                             m_world->messages.issueTicket(kStudent));
    QVERIFY(m_student->waitJoined());
}

void tst_DialogTeacherAnswer::init()
{
    // Cleared before the card is built, so that anything the card requests from its construction
    // on is counted for this test.
    m_world->platform.clearRequests();
    m_card = std::make_unique<DialogTeacherAnswer>();
    // The course and lesson ids come back as ciId and cpiId in the saved answer records.
    m_card->startQuestion(kCourse, kLesson, m_picture);
    m_card->show();
}

void tst_DialogTeacherAnswer::cleanup()
{
    // Destroying the card also ends its timers, so a countdown left running cannot reach into the
    // next test.
    m_card.reset();
}

// Call it before the action that brings up the box. The text is written through the pointer when
// the box is shown, so the string has to outlive that moment.
QPointer<ModalCloser> tst_DialogTeacherAnswer::catchTip(QString *text)
{
    return ModalCloser::whenShown([text](QWidget *modal) {
        *text = modal->findChild<QLabel *>("LabelContent")->text();
        // Queued, so the box closes from its own event loop and not while it is still being shown.
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
}

// Returns false if the result page or the broadcast does not come within 10 seconds each. On
// success the card's one-second timer is stopped, so the countdown moves only when a test calls
// showTimelimit. The late stop timer is left alone: its interval is far above 1000 ms, for example
// 3600000 for one minute.
bool tst_DialogTeacherAnswer::startRunningQuestion(const QString &minutes)
{
    m_card->show();
    m_card->findChild<QPushButton *>("pushButtonA")->setChecked(true);
    m_card->findChild<QPushButton *>("pushButtonC")->setChecked(true);
    m_card->findChild<QLineEdit *>("lineEditDuration")->setText(minutes);
    // The student keeps the questions of earlier tests, so the new one is recognised by the count
    // going up by one.
    const int questionsBefore = m_student->received("203").size();
    m_card->findChild<QPushButton *>("pushButtonStart")->click();
    auto *pages = m_card->findChild<QStackedWidget *>("stackedWidget");
    if (!QTest::qWaitFor([pages] { return pages->currentWidget()->objectName() == "pageCheckResult"; }, 10000))
        return false;
    // The test ticks the countdown itself: its own second has not passed yet.
    for (QTimer *timer : m_card->findChildren<QTimer *>())
        if (timer->isActive() && timer->interval() == 1000)
            timer->stop();
    // Once this holds, the student's last "203" message is the running question, and tests can
    // read its id from there.
    return QTest::qWaitFor([&] { return m_student->received("203").size() == questionsBefore + 1; }, 10000);
}

void tst_DialogTeacherAnswer::questionRunsFromUploadToSavedAnswers()
{
    // The fake library is loaded before the AceSdkZt object is made, and a station is reported
    // before the question starts, so that starting and stopping reach a keypad station.
    FakeKeypadStation station;
    QVERIFY(station.load(ACE_FAKE_LIBRARY));
    AceSdkZt keypads;
    // The process-wide pointer is swapped for a local object, so the old value is kept and put
    // back after the Stop call has been checked.
    AceSdkZt *const processKeypads = g_pAceSdk;
    g_pAceSdk = &keypads;
    QVERIFY(station.reportStation(77, 1));
    QSignalSpy deviceAnswers(m_card.get(), &DialogTeacherAnswer::signal_send_device_answer);

    QVERIFY(startRunningQuestion("3"));
    // The picture went to the upload server, the question to the question service.
    QCOMPARE(m_world->requests("uds", "upload", "POST").size(), 1);
    const QList<FakeRequest> saves = m_world->requests("qbs", "question", "saveOrUpdate");
    QCOMPARE(saves.size(), 1);
    QVERIFY(saves.at(0).isSignValid);
    // The id and picture path come from what the question service stored, and the broadcast is
    // compared with these values. The limit entered as 3 minutes goes out as 180 seconds.
    const QJsonObject kept = m_world->questions.questions().constLast();
    QCOMPARE(kept.value("cpqResult").toString(), QString("AC"));
    QCOMPARE(kept.value("ciId").toString(), QString::number(kCourse));
    const QJsonObject question = m_student->received("203").constLast();
    QCOMPARE(question, AnswerCardMessages::question(kCourse, kTeacher, kept.value("cpqId").toInt(),
                                                    kept.value("cpqPic").toString(), 180, "AC"));
    // The keypads are told the right options once, when the question starts.
    QCOMPARE(deviceAnswers.count(), 1);
    QCOMPARE(deviceAnswers.at(0).at(0).toString(), QString("AC"));

    // The id travels as text inside the message, so it is read as a string and then converted.
    const int questionId = question.value("questionId").toString().toInt();
    m_student->send(AnswerCardMessages::answer(kStudent, "小明", questionId, "AC", kCourse, true));
    // The label reads right answers over answers received: one right answer out of one gives 1/1
    // and 100%.
    QTRY_COMPARE_WITH_TIMEOUT(labelText(*m_card, "labelSunbmitNumber"), QString("1/1"), 10000);
    QCOMPARE(labelText(*m_card, "labelAccuracy"), QString("100%"));
    QCOMPARE(labelText(*m_card, "labelRightCount"), QString("对1"));
    auto *table = m_card->findChild<QTableWidget *>("tableWidgetResult");
    QCOMPARE(table->rowCount(), 1);
    // Column 0 holds the name and column 1 a right answer; a wrong answer goes to column 2.
    QCOMPARE(table->item(0, 0)->text(), QString("小明"));
    QCOMPARE(table->item(0, 1)->text(), QString("AC"));

    // Forgets the calls made at the start, so that the list below holds just what the stop button
    // causes.
    station.clear();
    m_card->findChild<QPushButton *>("pushButtonStop")->click();
    // Compared without a wait: the station is stopped during the click, before any reply from the
    // services.
    QCOMPARE(station.callLines(), QStringList{"Stop 77 65535"});
    g_pAceSdk = processKeypads;
    // A plain 1 works here because this test runs first and no stop has reached the student
    // before.
    QTRY_COMPARE_WITH_TIMEOUT(m_student->received("206").size(), 1, 10000);
    QCOMPARE(m_student->received("206").constLast(), AnswerCardMessages::stop(kTeacher, questionId, kCourse));
    QTRY_COMPARE_WITH_TIMEOUT(m_world->questions.batches().size(), 1, 10000);
    QVERIFY(m_world->requests("qbs", "question", "batchSaveAnswer").constLast().isSignValid);
    // The record expected for the one answer: isRight follows from "AC" matching the chosen
    // options, and the ids are those of the course, lesson, question and student.
    AnswerRecord saved;
    saved.answer = "AC";
    saved.ciId = kCourse;
    saved.cpiId = kLesson;
    saved.cpqId = questionId;
    saved.isRight = true;
    saved.uiId = kStudent;
    QCOMPARE(m_world->questions.batches().constLast().records,
             QJsonArray{AnswerCardMessages::recordObject(saved)});
    // The good reply resets the card for the next question.
    QTRY_VERIFY(table->rowCount() == 0);
    QCOMPARE(m_card->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(),
             QString("pageEditQuestion"));
    QVERIFY(m_card->isHidden());
    QVERIFY(m_card->findChild<QLineEdit *>("lineEditDuration")->text().isEmpty());
    // The totals per user outlive the reset that follows a good save; resetAnswers is what clears
    // them. Mind the names: userRightValue also goes up for a wrong answer, as the filter test
    // shows with "B" against "AC", while userAnswerValue stays at 0 for one.
    QCOMPARE(m_card->userRightValue(kStudent), 1);
    QCOMPARE(m_card->userAnswerValue(kStudent), 1);
    QCOMPARE(m_card->answerCounts(), (QPair<double, int>(1.0, 1)));
    m_card->resetAnswers();
    QCOMPARE(m_card->answerCounts(), (QPair<double, int>(0.0, 0)));
    QCOMPARE(m_card->userRightValue(kStudent), 0);
}

void tst_DialogTeacherAnswer::failuresAtTheStartShowTheirText_data()
{
    QTest::addColumn<QString>("options");
    QTest::addColumn<QString>("minutes");
    QTest::addColumn<QString>("scripted");    // "uds/upload/POST" or "qbs/question/saveOrUpdate"
    QTest::addColumn<QJsonObject>("reply");   // empty: the reply is no JSON object
    QTest::addColumn<QString>("text");
    // These four rows fail on the card's own input, so no reply is scripted. Zero and text that is
    // no number get the same message as an empty limit.
    QTest::newRow("no option") << "" << "3" << "" << QJsonObject() << "请设置正确答案！";
    QTest::newRow("no limit") << "B" << "" << "" << QJsonObject() << "请设置答题时间！";
    QTest::newRow("zero minutes") << "B" << "0" << "" << QJsonObject() << "请设置答题时间！";
    QTest::newRow("no number") << "B" << "abc" << "" << QJsonObject() << "请设置答题时间！";
    // A reply that is no JSON object gives a general text, and a reply with a msg shows that msg.
    // A save that is not understood shows the same general text as a failed upload.
    QTest::newRow("upload not understood") << "B" << "3" << "uds/upload/POST" << QJsonObject() << "上传文件失败！";
    QTest::newRow("upload refused") << "B" << "3" << "uds/upload/POST" << QJsonObject{{"msg", "文件太大"}}
                                    << "文件太大";
    QTest::newRow("save not understood") << "B" << "3" << "qbs/question/saveOrUpdate" << QJsonObject()
                                     << "上传文件失败！";
    QTest::newRow("save refused") << "B" << "3" << "qbs/question/saveOrUpdate"
                                  << FakePlatform::errorReply("课程不存在") << "课程不存在";
}

void tst_DialogTeacherAnswer::failuresAtTheStartShowTheirText()
{
    QFETCH(QString, options);
    QFETCH(QString, minutes);
    QFETCH(QString, scripted);
    QFETCH(QJsonObject, reply);
    QFETCH(QString, text);
    // The text is split into the three parts script takes: "uds/upload/POST" becomes "uds",
    // "upload" and "POST". The input rows leave it empty and script nothing.
    if (!scripted.isEmpty()) {
        const QStringList route = scripted.split('/');
        m_world->platform.script(route.at(0), route.at(1), route.at(2),
                                 reply.isEmpty() ? FakeReply::raw("<html>busy</html>") : FakeReply::json(reply));
    }
    // The letter completes the button's object name, so "B" checks pushButtonB; an empty string
    // checks none.
    for (const QChar &letter : options)
        m_card->findChild<QPushButton *>(QStringLiteral("pushButton") + letter)->setChecked(true);
    m_card->findChild<QLineEdit *>("lineEditDuration")->setText(minutes);
    QString shown;
    // Armed first because the input errors show their box during the click, while the service
    // errors show it after a reply. The wait below covers both.
    catchTip(&shown);
    m_card->findChild<QPushButton *>("pushButtonStart")->click();
    QTRY_COMPARE_WITH_TIMEOUT(shown, text, 10000);
    // The card stays in its set-up state; nothing went to the room.
    QCOMPARE(m_card->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(),
             QString("pageEditQuestion"));
    QVERIFY(m_card->isVisible());
}

void tst_DialogTeacherAnswer::oneMinuteEndsOnTheSixtyFirstTick()
{
    QVERIFY(startRunningQuestion("1"));
    const int stopsBefore = m_student->received("206").size();
    // A limit of 60 seconds is still running after 60 ticks; the next tick ends the question, so
    // the last second is given in full.
    for (int tick = 0; tick < 60; ++tick)
        m_card->showTimelimit();
    QVERIFY(m_card->isVisible());
    QVERIFY(m_world->requests("qbs", "question", "batchSaveAnswer").isEmpty());
    m_card->showTimelimit();   // 61 s after the start
    QVERIFY(m_card->isHidden());
    QTRY_COMPARE_WITH_TIMEOUT(m_student->received("206").size(), stopsBefore + 1, 10000);
    // Nobody answered, and the answer list is posted all the same.
    QTRY_COMPARE(m_world->requests("qbs", "question", "batchSaveAnswer").size(), 1);
}

void tst_DialogTeacherAnswer::failedSaveIsRetriedWhenTheCountdownEnds()
{
    QVERIFY(startRunningQuestion("1"));
    // A wrong answer from a keypad user. It puts a record in the list, so the comparison of the
    // two posts below is not one between empty lists.
    m_card->addStudentAnswer(303, "键盘甲", "B");
    const int stopsBefore = m_student->received("206").size();
    // The scripted error answers one request, so the second save of this test gets the normal good
    // reply.
    m_world->platform.script("qbs", "question", "batchSaveAnswer", FakeReply::json(FakePlatform::errorReply("忙")));
    QString shown;
    catchTip(&shown);
    m_card->findChild<QPushButton *>("pushButtonStop")->click();
    QTRY_COMPARE_WITH_TIMEOUT(shown, QString("忙"), 10000);
    // The stop hides the card whatever becomes of the save. It stays on the result page because
    // only a good reply resets it.
    QVERIFY(m_card->isHidden());
    QCOMPARE(m_card->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(),
             QString("pageCheckResult"));

    // The countdown still runs: at 0 it stops the question again and posts the same list.
    for (int tick = 0; tick < 61; ++tick)
        m_card->showTimelimit();
    // One stop was sent by the button and one more at the end of the countdown, so the room has
    // two for this question.
    QTRY_COMPARE_WITH_TIMEOUT(m_student->received("206").size(), stopsBefore + 2, 10000);
    const QList<FakeRequest> saves = m_world->requests("qbs", "question", "batchSaveAnswer");
    QTRY_COMPARE(m_world->requests("qbs", "question", "batchSaveAnswer").size(), 2);
    // The failed save must not drop or change the collected answers: the retry carries the same
    // list as the first post.
    QCOMPARE(m_world->requests("qbs", "question", "batchSaveAnswer").at(1).params.value("coursePeroidAnswersList"),
             saves.at(0).params.value("coursePeroidAnswersList"));
    // The good reply to the retry brings the card back to its set-up page.
    QTRY_COMPARE(m_card->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(),
                 QString("pageEditQuestion"));
}

// The save after Stop is still on its way when the countdown reaches 0: the question is
// not ended a second time, so the room gets one stop and the platform one answer list.
void tst_DialogTeacherAnswer::slowSaveAfterStopEndsTheQuestionOnce()
{
    QVERIFY(startRunningQuestion("1"));
    m_card->addStudentAnswer(303, "键盘甲", "B");
    const int stopsBefore = m_student->received("206").size();
    // Posts the save and returns before the reply is handled. In the retry test above the error
    // had already been taken when the ticks began, which is why the question could end again
    // there.
    m_card->findChild<QPushButton *>("pushButtonStop")->click();
    // The ticks run before the reply can be taken.
    for (int tick = 0; tick < 61; ++tick)
        m_card->showTimelimit();
    // The return to the set-up page marks the moment when the good reply has been handled.
    QTRY_COMPARE_WITH_TIMEOUT(m_card->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(),
                              QString("pageEditQuestion"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(m_student->received("206").size(), stopsBefore + 1, 10000);
    QTest::qWait(300);  // what a second end would have sent has arrived by now
    // Repeated after the pause, as the wait above would also pass if a second stop were still on
    // its way.
    QCOMPARE(m_student->received("206").size(), stopsBefore + 1);
    QCOMPARE(m_world->requests("qbs", "question", "batchSaveAnswer").size(), 1);
}

void tst_DialogTeacherAnswer::closingBeforeTheQuestionWasSavedEndsNothing()
{
    const int stopsBefore = m_student->received("206").size();
    // Start was not clicked, so the question has no saved id yet, and closing counts as a plain
    // rejection.
    m_card->findChild<QPushButton *>("pushButtonClose")->click();
    QVERIFY(m_card->isHidden());
    QCOMPARE(m_card->result(), int(QDialog::Rejected));
    // A stop reaching the room would show up behind this answer, which the member sends now.
    m_student->send(AnswerCardMessages::answer(kStudent, "小明", 1, "A", kCourse, true));
    QTRY_COMPARE_WITH_TIMEOUT(m_student->received("205").size() > 0, true, 10000);
    QCOMPARE(m_student->received("206").size(), stopsBefore);
    // Neither the picture upload nor a save may have been tried.
    QVERIFY(m_world->platform.requests().isEmpty());
}

void tst_DialogTeacherAnswer::answersOfTheRoomAreFiltered_data()
{
    QTest::addColumn<int>("roomId");
    QTest::addColumn<int>("questionOffset");   // from the running question's id
    QTest::addColumn<int>("sender");
    QTest::addColumn<QString>("isTeacher");
    QTest::addColumn<bool>("isCounted");
    QTest::addColumn<bool>("isSaved");
    // Counting and saving are separate: an answer flagged "0" raises the counts on the card but is
    // left out of the list posted at the end. The last three rows each differ from the first in
    // one value that makes the card ignore the answer.
    QTest::newRow("student's card") << kCourse << 0 << kStudent << "1" << true << true;
    QTest::newRow("relayed keypad") << kCourse << 0 << kStudent << "0" << true << false;
    QTest::newRow("other room") << kCourse + 1 << 0 << kStudent << "1" << false << false;
    QTest::newRow("other question") << kCourse << 1 << kStudent << "1" << false << false;
    QTest::newRow("own answer") << kCourse << 0 << kTeacher << "1" << false << false;
}

void tst_DialogTeacherAnswer::answersOfTheRoomAreFiltered()
{
    QFETCH(int, roomId);
    QFETCH(int, questionOffset);
    QFETCH(int, sender);
    QFETCH(QString, isTeacher);
    QFETCH(bool, isCounted);
    QFETCH(bool, isSaved);
    QVERIFY(startRunningQuestion("3"));
    const int questionId = m_student->received("203").constLast().value("questionId").toString().toInt();
    QJsonObject answer = AnswerCardMessages::answer(sender, "小明", questionId + questionOffset, "B", roomId,
                                                    isTeacher == "1");
    // Called directly, since a message for another room or under the teacher's own id could not be
    // brought in through the student's client.
    m_card->slot_answer_chat_msg_received(roomId, sender, questionId + questionOffset, 205, answer);
    // Room and question fit in this call, so the type 203 alone has to keep it from being counted.
    m_card->slot_answer_chat_msg_received(kCourse, sender, questionId, 203, answer);   // no answer type
    // "B" is wrong against "AC", so a counted answer gives none right out of one, 0/1, and an
    // ignored one leaves 0/0.
    QCOMPARE(labelText(*m_card, "labelSunbmitNumber"), QString(isCounted ? "0/1" : "0/0"));
    QCOMPARE(labelText(*m_card, "labelWrongCount"), QString(isCounted ? "错1" : "错0"));
    QCOMPARE(m_card->userRightValue(sender), isCounted ? 1 : 0);

    m_card->findChild<QPushButton *>("pushButtonStop")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_world->requests("qbs", "question", "batchSaveAnswer").size(), 1, 10000);
    // The list is sent as JSON text, so having nothing to save shows as "[]" and not as a missing
    // request.
    const QString list =
        m_world->requests("qbs", "question", "batchSaveAnswer").constLast().params.value("coursePeroidAnswersList").toString();
    QCOMPARE(list == "[]", !isSaved);
}

void tst_DialogTeacherAnswer::sameNameCountsTwiceInOneRow()
{
    QVERIFY(startRunningQuestion("3"));
    // Counts go by user id and table rows by name: users 303 and 304 make two answers, one of them
    // right, which gives 1/2 and 50%, but they share one row.
    m_card->addStudentAnswer(303, "同名", "AC");
    m_card->addStudentAnswer(304, "同名", "B");
    QCOMPARE(labelText(*m_card, "labelSunbmitNumber"), QString("1/2"));
    QCOMPARE(labelText(*m_card, "labelAccuracy"), QString("50%"));
    QCOMPARE(labelText(*m_card, "labelRightCount"), QString("对1"));
    QCOMPARE(labelText(*m_card, "labelWrongCount"), QString("错1"));
    auto *table = m_card->findChild<QTableWidget *>("tableWidgetResult");
    QCOMPARE(table->rowCount(), 1);
    // The shared row keeps the first answer, so the later wrong "B" does not appear in the column
    // for wrong answers.
    QCOMPARE(table->item(0, 2)->text(), QString());
    QCOMPARE(m_card->userRightValue(303), 1);
    QCOMPARE(m_card->userAnswerValue(303), 1);
    QCOMPARE(m_card->userAnswerValue(304), 0);
}

void tst_DialogTeacherAnswer::aMemberCountsOnceByCardOrKeypad_data()
{
    QTest::addColumn<bool>("isCardFirst");
    QTest::newRow("card, then keypad") << true;
    QTest::newRow("keypad, then card") << false;
}

// A member who answers on his card and on a keypad counts once, with the answer that
// came first, as his one row shows; the next question counts him again.
void tst_DialogTeacherAnswer::aMemberCountsOnceByCardOrKeypad()
{
    QFETCH(bool, isCardFirst);
    // The question service keeps the batches of earlier tests, as init clears just the platform's
    // request log.
    const int batchesBefore = m_world->questions.batches().size();
    QVERIFY(startRunningQuestion("3"));
    const int questionId = m_student->received("203").constLast().value("questionId").toString().toInt();
    // Waits for the row, so that the card's answer has been counted before the keypad's is added.
    const auto card = [&] {
        m_student->send(AnswerCardMessages::answer(kStudent, "小明", questionId, "AC", kCourse, true));
        QTRY_COMPARE_WITH_TIMEOUT(m_card->findChild<QTableWidget *>("tableWidgetResult")->rowCount(), 1, 10000);
    };
    // Goes straight into the card and takes effect at once, so no wait is needed after it.
    const auto keypad = [&] { m_card->addStudentAnswer(int(kStudent), "小明", "B"); };
    if (isCardFirst) {
        card();
        keypad();
    } else {
        keypad();
        m_student->send(AnswerCardMessages::answer(kStudent, "小明", questionId, "AC", kCourse, true));
        // A fixed pause, because an ignored second answer changes nothing on the card that could
        // be waited for.
        QTest::qWait(300);
    }
    // The card sends the right "AC" and the keypad the wrong "B". The first one stands, so card
    // first gives 1/1 and keypad first gives 0/1.
    QCOMPARE(labelText(*m_card, "labelSunbmitNumber"), QString(isCardFirst ? "1/1" : "0/1"));
    QCOMPARE(m_card->userRightValue(int(kStudent)), 1);
    QCOMPARE(m_card->findChild<QTableWidget *>("tableWidgetResult")->rowCount(), 1);

    m_card->findChild<QPushButton *>("pushButtonStop")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_world->questions.batches().size(), batchesBefore + 1, 10000);
    // The posted list follows the same rule: one record for the member, not one for each device.
    QCOMPARE(m_world->questions.batches().constLast().records.size(), 1);
}

void tst_DialogTeacherAnswer::otherClassroomRowsOnlyOnTheResultPage()
{
    // Against the right answer "AC" the first record is right and the second wrong, so the two
    // land in different columns.
    const QJsonArray records{QJsonObject{{"answer", "AC"}, {"cpqId", "1"}, {"uiId", "401"}, {"uiName", "甲"}},
                             QJsonObject{{"answer", "D"}, {"cpqId", "1"}, {"uiId", "402"}, {"uiName", "乙"}}};
    auto *table = m_card->findChild<QTableWidget *>("tableWidgetResult");
    // On the set-up page the rows are dropped and not kept for later: the table is still empty
    // after the question has started.
    m_card->slot_answer_other_classroom_msg_received(kTeacher, 0, records);   // still setting up
    QCOMPARE(table->rowCount(), 0);

    QVERIFY(startRunningQuestion("3"));
    m_card->slot_answer_other_classroom_msg_received(kTeacher + 1, 0, records);   // another teacher's
    // The right teacher but 1 as second argument: this call adds no rows either.
    m_card->slot_answer_other_classroom_msg_received(kTeacher, 1, records);
    QCOMPARE(table->rowCount(), 0);
    m_card->slot_answer_other_classroom_msg_received(kTeacher, 0, records);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(0, 1)->text(), QString("AC"));
    // The wrong answer stands in column 2 and is drawn in red.
    QCOMPARE(table->item(1, 2)->text(), QString("D"));
    QCOMPARE(table->item(1, 2)->foreground().color(), QColor(255, 0, 0));
    QCOMPARE(labelText(*m_card, "labelSunbmitNumber"), QString("0/0"));   // rows only, no counts
}

void tst_DialogTeacherAnswer::stopTimerIsALateBackstop_data()
{
    QTest::addColumn<qint64>("limitSeconds");
    QTest::addColumn<int>("intervalMs");
    // The interval is one minute for each second of the limit: 60 seconds give 60 * 60000 =
    // 3600000 ms, an hour for a one-minute question.
    QTest::newRow("1 minute") << qint64(60) << 3600000;
    // The last whole minute that fits an int: 35760 * 60000 = 2145600000, just under 2147483647.
    QTest::newRow("596 minutes") << qint64(596 * 60) << 596 * 60 * 60000;
    // 35820 * 60000 = 2149200000 is above INT_MAX, so the interval is cut to that value, which is
    // still far later than the end of the countdown.
    QTest::newRow("597 minutes, cut to the range") << qint64(597 * 60) << INT_MAX;
    // Here even the limit itself, 3000000000 ms, is beyond an int. A cut interval would fire
    // before the question is over, so the result is -1 for no timer, as it is for a limit of 0.
    QTest::newRow("beyond any timer") << qint64(3000000) << -1;
    QTest::newRow("no limit") << qint64(0) << -1;
}

void tst_DialogTeacherAnswer::stopTimerIsALateBackstop()
{
    QFETCH(qint64, limitSeconds);
    QFETCH(int, intervalMs);
    const int interval = DialogTeacherAnswer::stopTimerInterval(limitSeconds);
    QCOMPARE(interval, intervalMs);
    // The countdown ends one second after the limit, so the timer must not fire before that. The
    // qint64 limit keeps the product from overflowing, and the rows with -1 have no timer to
    // check.
    if (interval > 0)
        QVERIFY(interval >= (limitSeconds + 1) * 1000);
}

KUVO_TEST_MAIN(tst_DialogTeacherAnswer)
#include "tst_DialogTeacherAnswer.moc"
