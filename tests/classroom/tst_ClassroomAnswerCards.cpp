/*
 * Plays questions, answers and question ends through a course room and checks what the classroom
 * window does with them: a student's card, the keypads, the teacher's card, or nothing. A far
 * member sends a message, deliver() waits until this client's chat has it, and the test then reads
 * the station's recorded lines, the messages the server received and the answer batches saved on
 * the platform. One chat login, as the student, serves all tests, even those whose window is the
 * teacher's. The server's messages and the batches pile up from test to test, so tests compare
 * with counts taken beforehand.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "FakeKeypadStation.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "RoomMember.h"
#include "vz8msgs.h"

#include "classroom/DialogClassroom.h"
#include "classroom_tools/AceSdkZt.h"
#include "classroom_tools/AnswerCardMessages.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "classroom_tools/WidgetUser.h"
#include "clouddisk/DialogCloudDisk.h"
#include "core/ChatClient.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>

#include <map>
#include <memory>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;
constexpr unsigned kStranger = ClassroomDriver::kStranger;
constexpr quint32 kCourseRoom = ClassroomDriver::kCourseRoom;
// The chat client joins this room as well, so its messages do arrive and the window has to turn
// them down by the room's number.
constexpr quint32 kOtherRoom = 2002;
constexpr int kQuestion = 7001;
constexpr unsigned kStation = 77;
// The line the station gets for a right answer of two letters: the 2 is the letter count, and the
// 6 before it is the number of options offered.
const QString kChoiceOfTwo = "Choice 77 65535 6 2 0 1 0 0 0";
const QString kStop = "Stop 77 65535";

QJsonObject question(unsigned sender, const QString &rightAnswer = "AB")
{
    return AnswerCardMessages::question(int(kCourseRoom), int(sender), kQuestion, "/question/q7001.png", 180,
                                        rightAnswer);
}

QJsonObject stop(unsigned sender)
{
    return AnswerCardMessages::stop(int(sender), kQuestion, int(kCourseRoom));
}

// Marks A and C on a student's card and submits it.
void submitAC(QWidget *card)
{
    // Checking the buttons only marks the letters; the answer "AC" goes out with the click on
    // submit.
    card->findChild<QPushButton *>("pushButtonA")->setChecked(true);
    card->findChild<QPushButton *>("pushButtonC")->setChecked(true);
    QTest::mouseClick(card->findChild<QPushButton *>("pushButtonSubmit"), Qt::LeftButton);
}

} // namespace

// Answer cards in the classroom of course 2001: questions, answers and ends travel
// through the fake message server's course room, a far member puts them in, and the
// keypad station is the fake station library. The window is the student's (1002) unless
// a test says otherwise.
class tst_ClassroomAnswerCards : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void questionsFromTheRoom_data();
    void questionsFromTheRoom();
    void studentCardEnds_data();
    void studentCardEnds();
    void keypadAnswersOfAnotherMembersQuestion_data();
    void keypadAnswersOfAnotherMembersQuestion();
    void keypadAnswersOfTheOwnQuestionGoToTheCard_data();
    void keypadAnswersOfTheOwnQuestionGoToTheCard();
    void keypadsAllowAsManyChoicesAsRightLetters_data();
    void keypadsAllowAsManyChoicesAsRightLetters();
    void teacherCardOpensOnThePictureOfTheBoard();
    void failedSaveShowsItsText_data();
    void failedSaveShowsItsText();
    void cloudButtonStaysPressedWhileThePickerIsOpen();

private:
    DialogClassroom *openAs(unsigned userId);
    void setStation(bool isConnected);
    // A far member puts `message` into the room; true once the window's chat delivered it.
    bool deliver(quint32 room, const QJsonObject &message);
    // The member named by the message's `sendUserId` in the room, joined; the server names
    // the sender, so a member speaks only for itself.
    RoomMember &farMember(quint32 room, const QJsonObject &message);
    // What this client sent into the room, of one type.
    QList<QJsonObject> sent(quint32 room, const QString &typeId) const;

    // The driver below is built on this world, so the world is declared first and destroyed after
    // it.
    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
    FakeKeypadStation m_station;
    // Declared after the station, so it is destroyed while the station object still exists.
    std::unique_ptr<AceSdkZt> m_keypads;
    // The AceSdkZt that g_pAceSdk named before the tests, kept to be put back at the end.
    AceSdkZt *m_processKeypads = nullptr;
    // Kept between tests, so each member joins a room once. The room is part of the key because
    // the teacher speaks in both rooms, through two members.
    std::map<std::pair<quint32, quint32>, std::unique_ptr<RoomMember>> m_farMembers; // (room, user)
};

void tst_ClassroomAnswerCards::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    QVERIFY(m_station.load(ACE_FAKE_LIBRARY));
    // Made once the station's library is loaded, so its "Connect" reaches the fake.
    m_keypads = std::make_unique<AceSdkZt>();
    m_processKeypads = g_pAceSdk;
    g_pAceSdk = m_keypads.get();
    g_pTeacherAnswer = new DialogTeacherAnswer;
    const QByteArray host = g_strChatServerHost.toLatin1();
    // The ticket has to be known before the rooms are joined with it. The login is the student's
    // for the whole run, whichever user a window is opened for.
    vz8msg::vz8msgs::set_ticket(kStudent, m_world.messages.issueTicket(kStudent).constData());
    for (quint32 room : {kCourseRoom, kOtherRoom}) {
        ChatClient::instance()->joinRoom(kStudent, room, host.constData(), quint16(g_nChatServerPort));
        QVERIFY(farMember(room, {{"sendUserId", "9999"}}).waitJoined());
        // Two are expected, this client and the far member 9999 joined just above. Waiting for
        // both makes sure that later messages find the client in the room.
        QTRY_COMPARE_WITH_TIMEOUT(m_world.messages.joinedCount(room), 2, 10000);
    }
}

void tst_ClassroomAnswerCards::init()
{
    // Clears the platform's requests only, so a test that looks at signatures sees just its own.
    m_world.platform.clearRequests();
    g_pSettings->clear();
    // Each test starts without a station, and setStation() also empties the recorded station
    // lines.
    setStation(false);
}

void tst_ClassroomAnswerCards::cleanup()
{
    m_world.close();
    // This global outlives the window, so the next test would otherwise begin with the last one's
    // value.
    g_nClassingUserId = -1;
}

void tst_ClassroomAnswerCards::cleanupTestCase()
{
    // The members leave while the message server is still running.
    m_farMembers.clear();
    delete g_pTeacherAnswer;
    g_pTeacherAnswer = nullptr;
    // The global must not keep pointing at m_keypads, which ends with this object.
    g_pAceSdk = m_processKeypads;
}

// Opens the window, then fills its member list with the other two people of the course. The rows
// matter: a question or a keypad answer from someone without a row is ignored.
DialogClassroom *tst_ClassroomAnswerCards::openAs(unsigned userId)
{
    DialogClassroom *window = m_driver.openAs(userId);
    if (!window)
        return nullptr;
    std::vector<user_media_t> others;
    // For the student's window this lists the teacher and the assistant; the window's own user is
    // left out.
    for (unsigned member : {kTeacher, kStudent, kAssistant})
        if (member != userId)
            others.push_back({member, 3});
    m_driver.enterRoom(others);
    return window;
}

void tst_ClassroomAnswerCards::setStation(bool isConnected)
{
    QVERIFY(m_station.reportStation(kStation, isConnected ? 1 : 0));
    // The report has to take effect before the call returns, as this is checked without waiting.
    QCOMPARE(g_pAceSdk->isConnected(), isConnected);
    // Drops the lines recorded so far, so a test's expectations start from an empty list.
    m_station.clear();
}

bool tst_ClassroomAnswerCards::deliver(quint32 room, const QJsonObject &message)
{
    // The spy is set up before the message is sent, so a quick delivery is not missed. The wait
    // runs the event loop in which the window handles the message, so a modal card opens and ends
    // inside this call. Tests therefore set their ModalCloser before they deliver.
    QSignalSpy delivered(ChatClient::instance(), &ChatClient::signal_answer_chat_msg_received);
    farMember(room, message).send(message);
    return QTest::qWaitFor([&] {
        // Room and whole message must match, so another message arriving meanwhile does not end
        // the wait.
        for (const QList<QVariant> &arguments : delivered)
            if (arguments.at(0).toUInt() == room && arguments.at(4).toJsonObject() == message)
                return true;
        return false;
    }, 10000);
}

RoomMember &tst_ClassroomAnswerCards::farMember(quint32 room, const QJsonObject &message)
{
    const quint32 userId = message.value("sendUserId").toString().toUInt();
    // A reference into the map: the first use of a pair creates an empty slot, which is then
    // filled in place.
    std::unique_ptr<RoomMember> &member = m_farMembers[{room, userId}];
    if (!member) {
        member = std::make_unique<RoomMember>(userId, room, m_world.messages.port(),
                                              m_world.messages.issueTicket(userId));
        // Waits so that the caller's message is not sent before the member is in the room.
        member->waitJoined();
    }
    return *member;
}

QList<QJsonObject> tst_ClassroomAnswerCards::sent(quint32 room, const QString &typeId) const
{
    QList<QJsonObject> messages;
    for (const FakeMessageServer::Received &received : m_world.messages.received()) {
        const QJsonObject message = QJsonDocument::fromJson(received.text).object();
        // The sender to look for is the student even when the window is the teacher's, because the
        // chat login does not change. Text that is not a JSON object has no typeId and drops out.
        if (received.roomId == room && received.uiId == kStudent && message.value("typeId").toString() == typeId)
            messages.append(message);
    }
    return messages;
}

void tst_ClassroomAnswerCards::questionsFromTheRoom_data()
{
    QTest::addColumn<unsigned>("window");
    QTest::addColumn<bool>("hasStation");
    QTest::addColumn<quint32>("room");
    QTest::addColumn<unsigned>("sender");
    QTest::addColumn<bool>("hasRightAnswer");
    QTest::addColumn<QString>("effect");        // "card", "keypads" or "nothing"
    QTest::addColumn<bool>("isTaken");          // becomes the window's current question
    QTest::newRow("teacher's question: a card")
        << kStudent << false << kCourseRoom << kTeacher << true << "card" << true;
    QTest::newRow("assistant's question: a card")
        << kStudent << false << kCourseRoom << kAssistant << true << "card" << true;
    QTest::newRow("teacher's question: the keypads")
        << kStudent << true << kCourseRoom << kTeacher << true << "keypads" << true;
    // The letters of the right answer tell how many choices the keypads may take, so without them
    // the station is left alone. The question still becomes the current one.
    QTest::newRow("no right answer: keypads stay")
        << kStudent << true << kCourseRoom << kTeacher << false << "nothing" << true;
    // The teacher's client hears its own question like everyone in the room; it must not get a
    // card for it.
    QTest::newRow("own question back from the room")
        << kTeacher << false << kCourseRoom << kTeacher << true << "nothing" << true;
    QTest::newRow("own question back, with a station")
        << kTeacher << true << kCourseRoom << kTeacher << true << "nothing" << true;
    // The sender is the real teacher, so the room alone decides here.
    QTest::newRow("another room") << kStudent << false << kOtherRoom << kTeacher << true << "nothing" << false;
    // The sender has a row, but a student's, which is not enough to ask a question.
    QTest::newRow("a student's question")
        << kAssistant << false << kCourseRoom << kStudent << true << "nothing" << false;
    QTest::newRow("a student's question, with a station")
        << kAssistant << true << kCourseRoom << kStudent << true << "nothing" << false;
    QTest::newRow("a stranger's question")
        << kStudent << false << kCourseRoom << kStranger << true << "nothing" << false;
}

// A question counts only from the class's room and a teacher's or assistant's row; the
// own one only becomes the current question.
void tst_ClassroomAnswerCards::questionsFromTheRoom()
{
    QFETCH(unsigned, window);
    QFETCH(bool, hasStation);
    QFETCH(quint32, room);
    QFETCH(unsigned, sender);
    QFETCH(bool, hasRightAnswer);
    QFETCH(QString, effect);
    QFETCH(bool, isTaken);
    DialogClassroom *classroom = openAs(window);
    QVERIFY(classroom);
    setStation(hasStation);
    const int answersBefore = sent(kCourseRoom, "205").size();
    QString shownCard;
    // Set before the delivery, since the card's modal loop holds up the test until something ends
    // the card.
    QPointer<ModalCloser> closer = ModalCloser::whenShown([&](QWidget *card) {
        shownCard = card->metaObject()->className();
        submitAC(card);
    });

    QJsonObject message = question(sender);
    // The key is taken out altogether, which differs from an empty right answer.
    if (!hasRightAnswer)
        message.remove("questionAnswer");
    QVERIFY(deliver(room, message));

    QCOMPARE(shownCard, effect == "card" ? QString("DialogStudentAnswer") : QString());
    // Where no card appeared the closer is still waiting and would act on a later dialog. If it
    // has already gone, the QPointer is null and the delete does nothing.
    delete closer;
    QCOMPARE(m_station.callLines(), effect == "keypads" ? QStringList{kChoiceOfTwo} : QStringList());
    // A question that was taken has message type 203; a window without one still holds 0.
    QCOMPARE(classroom->currentQuestion().msgType, isTaken ? 203 : 0);
    // An untouched current question names the window's own user as sender. After the teacher's
    // question from the other room, the student's window still says 1002, not 1001.
    QCOMPARE(classroom->currentQuestion().sendUserId, int(isTaken ? sender : window));
    if (effect != "card") {
        // The absence of an answer cannot be waited for, so a wrongly sent one gets 200 ms to
        // reach the server.
        QTest::qWait(200);
        QCOMPARE(sent(kCourseRoom, "205").size(), answersBefore);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(sent(kCourseRoom, "205").size(), answersBefore + 1, 10000);
    // An answer from a card carries the login's nick name and true as its last value; answers
    // passed on from keypads carry false.
    QCOMPARE(sent(kCourseRoom, "205").constLast(),
             AnswerCardMessages::answer(int(window), g_strNickName, kQuestion, "AC", int(kCourseRoom), true));
}

void tst_ClassroomAnswerCards::studentCardEnds_data()
{
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("isAnswerSent");
    QTest::newRow("submitted") << "submit" << true;
    QTest::newRow("closed by the student") << "close" << false;
    QTest::newRow("forced logout") << "logout" << false;
    QTest::newRow("end of the question") << "206" << false;
    QTest::newRow("the window goes") << "leave" << false;
}

void tst_ClassroomAnswerCards::studentCardEnds()
{
    QFETCH(QString, end);
    QFETCH(bool, isAnswerSent);
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    // Tells whether the classroom window itself ended, apart from the card.
    QSignalSpy rejected(window, &QDialog::rejected);
    const int answersBefore = sent(kCourseRoom, "205").size();
    bool isCardShown = false;
    // Every way of ending is tried from inside the card's own modal loop, so the window has to
    // cope with it while the card is open.
    QPointer<ModalCloser> closer = ModalCloser::whenShown([&](QWidget *card) {
        isCardShown = true;
        if (end == "submit")
            submitAC(card);
        else if (end == "close")
            QTest::mouseClick(card->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton);
        else if (end == "logout")
            emit window->signal_SelfLogin();
        else if (end == "206")
            farMember(kCourseRoom, stop(kTeacher)).send(stop(kTeacher));
        else
            window->slot_rejectClassroom();
    });

    QVERIFY(deliver(kCourseRoom, question(kTeacher)));
    QVERIFY(isCardShown);
    // No dialog may be left behind, whichever way the card ended.
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // Leaving ends the classroom window exactly once; the other four ends close the card and keep
    // the window.
    QCOMPARE(rejected.count(), end == "leave" ? 1 : 0);
    if (!isAnswerSent) {
        QTest::qWait(200);
        QCOMPARE(sent(kCourseRoom, "205").size(), answersBefore);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(sent(kCourseRoom, "205").size(), answersBefore + 1, 10000);
}

void tst_ClassroomAnswerCards::keypadAnswersOfAnotherMembersQuestion_data()
{
    QTest::addColumn<unsigned>("ender");
    QTest::addColumn<quint32>("room");
    QTest::addColumn<bool>("isSaved");
    // Each of the two ends must save a batch of its own and stop the keypads again.
    QTest::newRow("the asker ends it twice") << kTeacher << kCourseRoom << true;
    QTest::newRow("the asker, from another room") << kTeacher << kOtherRoom << false;
    // An assistant may ask questions, but cannot end one that the teacher asked.
    QTest::newRow("the assistant, who did not ask") << kAssistant << kCourseRoom << false;
    QTest::newRow("someone without a row") << kStranger << kCourseRoom << false;
}

// A computer with a station passes each keypad answer on to the room for the teacher's
// card, and saves them itself when the question ends, as often as it ends.
void tst_ClassroomAnswerCards::keypadAnswersOfAnotherMembersQuestion()
{
    QFETCH(unsigned, ender);
    QFETCH(quint32, room);
    QFETCH(bool, isSaved);
    QVERIFY(openAs(kStudent));
    setStation(true);
    const int answersBefore = sent(kCourseRoom, "205").size();
    const int batchesBefore = m_world.questions.batches().size();
    QVERIFY(deliver(kCourseRoom, question(kTeacher, "AB")));
    QCOMPARE(m_station.callLines(), QStringList{kChoiceOfTwo});

    // The lowest bit stands for A and the next one for B, so 0b11 is "AB" and 0b10 is "B".
    QVERIFY(m_station.answer(kStudent, 0b11));     // "AB"
    QVERIFY(m_station.answer(kStranger, 0b01));    // no member row: dropped
    QVERIFY(m_station.answer(kAssistant, 0b10));   // "B"
    // Three keypads answered but only two messages are due, as the stranger's answer is dropped.
    QTRY_COMPARE_WITH_TIMEOUT(sent(kCourseRoom, "205").size(), answersBefore + 2, 10000);
    // The names come from the member rows, since the keypads' users are not the one logged in
    // here.
    const QString studentName = m_driver.row(kStudent)->m_NickName;
    const QString assistantName = m_driver.row(kAssistant)->m_NickName;
    QCOMPARE(sent(kCourseRoom, "205").mid(answersBefore),
             (QList<QJsonObject>{
                 AnswerCardMessages::answer(int(kStudent), studentName, kQuestion, "AB", int(kCourseRoom), false),
                 AnswerCardMessages::answer(int(kAssistant), assistantName, kQuestion, "B", int(kCourseRoom), false)}));

    // The name the row has when the answers are saved goes with them, quotes and all.
    m_driver.row(kStudent)->m_NickName = "李\"同学\"";
    // Removes the line that started the keypads, so only stop lines can remain.
    m_station.clear();
    QVERIFY(deliver(room, stop(ender)));
    QVERIFY(deliver(room, stop(ender)));
    if (!isSaved) {
        QTest::qWait(200);
        QCOMPARE(m_world.questions.batches().size(), batchesBefore);
        QCOMPARE(m_station.callLines(), QStringList());
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_world.questions.batches().size(), batchesBefore + 2, 10000);
    QCOMPARE(m_station.callLines(), (QStringList{kStop, kStop}));
    // The right answer is "AB": the student's "AB" scores 1, while the assistant's "B" is only
    // part of it and scores 0. The student's name is the changed one, which shows that it is read
    // at saving time and that its quotes survive.
    const QJsonArray expected{
        QJsonObject{{"answer", "AB"}, {"ciId", "2001"}, {"cpiId", "3001"}, {"cpqId", "7001"}, {"isRight", "1"},
                    {"uiId", "1002"}, {"uiName", "李\"同学\""}},
        QJsonObject{{"answer", "B"}, {"ciId", "2001"}, {"cpiId", "3001"}, {"cpqId", "7001"}, {"isRight", "0"},
                    {"uiId", "1003"}, {"uiName", assistantName}}};
    for (int batch = batchesBefore; batch < batchesBefore + 2; ++batch) {
        QCOMPARE(m_world.questions.batches().at(batch).records, expected);
        QCOMPARE(m_world.questions.batches().at(batch).params.value("isTeacher").toString(), QString("0"));
        // The batch names the teacher, although the student's computer saves it.
        QCOMPARE(m_world.questions.batches().at(batch).params.value("tiId").toString(), QString("1001"));
    }
    for (const FakeRequest &request : m_world.requestsOf("batchSaveAnswer"))
        QVERIFY(request.isSignValid);
}

void tst_ClassroomAnswerCards::keypadAnswersOfTheOwnQuestionGoToTheCard_data()
{
    QTest::addColumn<bool>("isQuestionBack");
    QTest::addColumn<unsigned>("earlierAsker");  // 0: no question came before
    QTest::newRow("own question back from the room") << true << 0u;
    // The keypads start with the card's signal, so an answer can come before the room has sent the
    // question back.
    QTest::newRow("before any question arrived") << false << 0u;
    // The current question is still the assistant's at that moment, yet the answer belongs to the
    // teacher's own card and must not go to the room.
    QTest::newRow("before it comes back, after the assistant's") << false << kAssistant;
}

// On the asker's computer the keypads answer into the teacher's card, which saves them;
// the room hears nothing and the own end saves nothing here.
void tst_ClassroomAnswerCards::keypadAnswersOfTheOwnQuestionGoToTheCard()
{
    QFETCH(bool, isQuestionBack);
    QFETCH(unsigned, earlierAsker);
    QVERIFY(openAs(kTeacher));
    setStation(true);
    if (earlierAsker != 0) {
        QVERIFY(deliver(kCourseRoom, question(earlierAsker, "AB")));
        // The earlier question has started the keypads too; its line is dropped so that only the
        // own question's line is compared.
        m_station.clear();
    }
    const int answersBefore = sent(kCourseRoom, "205").size();
    const int batchesBefore = m_world.questions.batches().size();
    // The teacher's card is made once for all tests, so its counts carry over from one row to the
    // next.
    const int countedBefore = g_pTeacherAnswer->userRightValue(int(kStudent));
    // A question of the own card, which counts each member once.
    g_pTeacherAnswer->startQuestion(int(kCourseRoom), 3001, QString());
    // Sent by hand in place of the card, this starts the keypads on the right answer "AB".
    emit g_pTeacherAnswer->signal_send_device_answer("AB");
    if (isQuestionBack)
        QVERIFY(deliver(kCourseRoom, question(kTeacher, "AB")));
    // One line only: the question's return from the room must not start the keypads a second time.
    QCOMPARE(m_station.callLines(), QStringList{kChoiceOfTwo});

    QVERIFY(m_station.answer(kStudent, 0b11));
    // "AB" is the right answer, so the student's count rises by one.
    QTRY_COMPARE(g_pTeacherAnswer->userRightValue(int(kStudent)), countedBefore + 1);
    QVERIFY(deliver(kCourseRoom, stop(kTeacher)));
    QTest::qWait(200);
    QCOMPARE(sent(kCourseRoom, "205").size(), answersBefore);
    QCOMPARE(m_world.questions.batches().size(), batchesBefore);
    // Still just the starting line: the own question's end, heard from the room, sends the station
    // no stop.
    QCOMPARE(m_station.callLines(), QStringList{kChoiceOfTwo});
}

void tst_ClassroomAnswerCards::keypadsAllowAsManyChoicesAsRightLetters_data()
{
    QTest::addColumn<QString>("rightAnswer");
    QTest::addColumn<QStringList>("calls");
    // Only the fourth number follows the right answer: three letters give 3, and all six in the
    // next row give 6.
    QTest::newRow("three letters") << "ACE" << QStringList{"Choice 77 65535 6 3 0 1 0 0 0"};
    QTest::newRow("all six") << "ABCDEF" << QStringList{"Choice 77 65535 6 6 0 1 0 0 0"};
    QTest::newRow("empty") << "" << QStringList();
    // Seven letters do not fit six options, so the station is not called at all, just as for an
    // empty answer.
    QTest::newRow("more letters than options") << "ABCDEFG" << QStringList();
}

void tst_ClassroomAnswerCards::keypadsAllowAsManyChoicesAsRightLetters()
{
    QFETCH(QString, rightAnswer);
    QFETCH(QStringList, calls);
    QVERIFY(openAs(kTeacher));
    setStation(true);
    // No question has come from the room here; the card's signal alone is enough to start the
    // keypads.
    emit g_pTeacherAnswer->signal_send_device_answer(rightAnswer);
    QCOMPARE(m_station.callLines(), calls);
}

// The card opens on a picture of the board written for this question.
void tst_ClassroomAnswerCards::teacherCardOpensOnThePictureOfTheBoard()
{
    QVERIFY(m_driver.openTeacherInClass({{kStudent, 3}}));
    QPushButton *answerMachine = m_driver.button("PButtonAnswerMachine");
    const QString picturePath = g_strAppDataPath + "graffiti_temp/answer_picture.jpg";
    // A picture left from an earlier run would pass the checks below even if none were written
    // now.
    QFile::remove(picturePath);
    QWidget *shownCard = nullptr;
    bool hasPicture = false;
    QPointer<ModalCloser> closer = ModalCloser::whenShown([&](QWidget *card) {
        shownCard = card;
        // Read while the card is open. The label's pixmap pointer may be null, so it is checked
        // before the picture.
        const QPixmap *picture = card->findChild<QLabel *>("labelQuestionImg")->pixmap();
        hasPicture = picture && !picture->isNull();
        QTest::mouseClick(card->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton);
    });
    // Returns only after the closer has shut the card, so the results are ready on the next line.
    answerMachine->click();
    // The button shows the one shared card, not a new dialog.
    QCOMPARE(shownCard, static_cast<QWidget *>(g_pTeacherAnswer));
    QVERIFY(hasPicture);
    QImageReader picture(picturePath);
    QCOMPARE(picture.format(), QByteArray("jpeg"));
    // The whole board is pictured at its own size, without scaling.
    QCOMPARE(picture.size(), m_driver.widget("SWidgetBoard")->size());
}

void tst_ClassroomAnswerCards::failedSaveShowsItsText_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QStringList>("notices");
    // An empty object stands for a reply that never came, so the window shows a text of its own.
    QTest::newRow("no answer") << QJsonObject() << QStringList{"上传学生答题记录失败！"};
    // Any text the platform gives is shown as it is; a reply with code "0" below shows nothing.
    QTest::newRow("refused") << QJsonObject{{"code", "1"}, {"msg", "题目已结束"}} << QStringList{"题目已结束"};
    QTest::newRow("saved") << QJsonObject{{"code", "0"}, {"msg", ""}, {"body", QJsonObject()}} << QStringList();
}

void tst_ClassroomAnswerCards::failedSaveShowsItsText()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QStringList, notices);
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    NoticeRecorder recorder;
    // Called directly with a made-up reply, so the test needs no keypads and no saved batch.
    window->slot_reply_commit_students_answer(reply, nullptr);
    QCOMPARE(recorder.texts(), notices);
}

// The picker goes with a forced logout like every dialog of the window.
void tst_ClassroomAnswerCards::cloudButtonStaysPressedWhileThePickerIsOpen()
{
    DialogClassroom *window = openAs(kStudent);
    QVERIFY(window);
    QPushButton *cloud = m_driver.button("PButtonCloud");
    QString shownPicker;
    bool isPressedWhileOpen = false;
    QPointer<ModalCloser> closer = ModalCloser::whenShown([&](QWidget *picker) {
        shownPicker = picker->metaObject()->className();
        isPressedWhileOpen = cloud->isChecked();
        // Ends the picker from within its own modal loop; without this the click below would not
        // return.
        emit window->signal_SelfLogin();
    });
    cloud->click();
    QCOMPARE(shownPicker, QString("DialogCloudDisk"));
    QVERIFY(isPressedWhileOpen);
    // Checked after the click has returned, when the picker is gone and the button must be
    // released again.
    QVERIFY(!cloud->isChecked());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

KUVO_TEST_MAIN(tst_ClassroomAnswerCards)
#include "tst_ClassroomAnswerCards.moc"
