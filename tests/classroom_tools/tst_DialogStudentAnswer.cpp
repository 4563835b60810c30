/*
 * Runs a student's answer card against the message server and platform held by AnswerCardWorld.
 * The process logs in as the student, while a teacher and another member join the same course as
 * separate RoomMember clients. A question sent by the teacher comes out of ChatClient as a signal,
 * on which CardOpener builds and shows a card, and putQuestion hands that card to the test. The
 * world, the members and the opener live for the whole run; a test starts with a cleared request
 * log, and its card is destroyed afterwards.
 */
#include "classroom_tools/AnswerCardMessages.h"
#include "classroom_tools/DialogStudentAnswer.h"
#include "core/ChatClient.h"
#include "core/LoginState.h"

#include "AnswerCardWorld.h"
#include "ModalCloser.h"
#include "TestMain.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <memory>

namespace {

constexpr int kTeacher = 101;
constexpr int kStudent = 202;
constexpr int kOtherMember = 203;
constexpr int kCourse = 31;

} // namespace

// Opens a student's card for every question the chat client hands on, as a classroom does.
class CardOpener : public QObject
{
    Q_OBJECT
public:
    CardOpener()
    {
        connect(ChatClient::instance(), &ChatClient::signal_answer_chat_msg_received, this, &CardOpener::received);
    }
    // Owns the card; putQuestion gives out a bare pointer that dies with the next reset.
    std::unique_ptr<DialogStudentAnswer> card;

private:
    void received(uint roomId, uint sendUserId, uint questionId, uint msgType, QJsonObject obj)
    {
        // Stop messages come through the same signal and must not replace the open card. The
        // student's own messages are skipped by comparing with g_nUserId, which initTestCase sets
        // before the opener exists.
        if (msgType != AnswerCardMessages::QuestionType || static_cast<int>(sendUserId) == g_nUserId)
            return;
        // The fields take the question id first and the sender last, unlike the order of the
        // signal's arguments.
        DialogStudentAnswer::Question question{static_cast<int>(questionId), static_cast<int>(roomId),
                                               static_cast<int>(msgType), static_cast<int>(sendUserId), obj};
        card = std::make_unique<DialogStudentAnswer>(question);
        card->show();
    }
};

class tst_DialogStudentAnswer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void cardFromTheRoomLoadsItsPictureThenFromTheCache();
    void onlyTheQuestionsTeacherClosesIt_data();
    void onlyTheQuestionsTeacherClosesIt();
    void submitNeedsAnOption();
    void refusedPicturePathAsksForNothing();
    void loginElsewhereClosesIt();

private:
    // The teacher puts a question; the card it opens.
    DialogStudentAnswer *putQuestion(int questionId, const QString &image);

    // Members are destroyed in reverse order, so the opener and its card go first and the world
    // that the clients are connected to goes last.
    std::unique_ptr<AnswerCardWorld> m_world;
    std::unique_ptr<RoomMember> m_teacher;
    std::unique_ptr<RoomMember> m_otherMember;
    std::unique_ptr<CardOpener> m_opener;
};

void tst_DialogStudentAnswer::initTestCase()
{
    m_world = std::make_unique<AnswerCardWorld>();
    QVERIFY(m_world->isReady());
    g_nUserId = kStudent;
    g_strTicketId = QString::fromLatin1(m_world->messages.issueTicket(quint32(kStudent)));
    handLoginTicketToMessages();
    // Stored under the path that the questions name, so that a card which asks the platform for it
    // gets real picture bytes.
    QFile picture(AnswerCardWorld::makePicture("question.png", Qt::darkGreen));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    m_world->platform.storeFile("/question/7001.png", picture.readAll());
    m_teacher = std::make_unique<RoomMember>(kTeacher, kCourse, m_world->messages.port(),
                                             m_world->messages.issueTicket(kTeacher));
    m_otherMember = std::make_unique<RoomMember>(kOtherMember, kCourse, m_world->messages.port(),
                                                 m_world->messages.issueTicket(kOtherMember));
    ChatClient::instance()->joinRoom(kStudent, kCourse, "127.0.0.1", m_world->messages.port());
    QVERIFY(m_teacher->waitJoined());
    QVERIFY(m_otherMember->waitJoined());
    // The third member is the student's own ChatClient, which has no waitJoined here. Without this
    // wait the first question could be sent before he is in the room.
    QTRY_COMPARE(m_world->messages.joinedCount(kCourse), 3);
    m_opener = std::make_unique<CardOpener>();
}

void tst_DialogStudentAnswer::init()
{
    m_world->platform.clearRequests();
}

void tst_DialogStudentAnswer::cleanup()
{
    m_opener->card.reset();
}

// Returns null when no card opened within 10 seconds. The pointer stays valid until the next
// putQuestion or cleanup.
DialogStudentAnswer *tst_DialogStudentAnswer::putQuestion(int questionId, const QString &image)
{
    // The wait below takes any card as the new one, so the old card has to go before the question
    // is sent.
    m_opener->card.reset();
    m_teacher->send(AnswerCardMessages::question(kCourse, kTeacher, questionId, image, 60, "AC"));
    if (!QTest::qWaitFor([this] { return m_opener->card != nullptr; }, 10000))
        return nullptr;
    return m_opener->card.get();
}

void tst_DialogStudentAnswer::cardFromTheRoomLoadsItsPictureThenFromTheCache()
{
    // The slots run in the order they are declared, and this one is the first to name the picture,
    // so it is the one that sees the download. The later tests find it cached.
    DialogStudentAnswer *card = putQuestion(7001, "/question/7001.png");
    QVERIFY(card);
    auto *picture = card->findChild<QLabel *>("labelQuestionImg");
    QTRY_VERIFY_WITH_TIMEOUT(picture->pixmap() && !picture->pixmap()->isNull(), 10000);
    // The picture is fitted to the label: the pixmap has the label's size, whatever the size of
    // the stored file.
    QCOMPARE(picture->pixmap()->size(), picture->size());
    QCOMPARE(m_world->requests("uds", "upload", "GET").size(), 1);
    QVERIFY(QFile::exists(g_strAppDataPath + "images/question/7001.png"));

    card->findChild<QPushButton *>("pushButtonA")->setChecked(true);
    card->findChild<QPushButton *>("pushButtonC")->setChecked(true);
    // The click is handled before it returns, so the result and the letters, joined in button
    // order, can be checked at once.
    card->findChild<QPushButton *>("pushButtonSubmit")->click();
    QCOMPARE(card->result(), int(QDialog::Accepted));
    QCOMPARE(card->checkedAnswer(), QString("AC"));

    // The next card of the same picture reads it from the cache.
    m_world->platform.clearRequests();
    card = putQuestion(7002, "/question/7001.png");
    QVERIFY(card);
    picture = card->findChild<QLabel *>("labelQuestionImg");
    // Checked without a wait: a cached picture is already on the label when putQuestion returns.
    QVERIFY(picture->pixmap() && !picture->pixmap()->isNull());
    QCOMPARE(m_world->platform.requests().size(), 0);
}

void tst_DialogStudentAnswer::onlyTheQuestionsTeacherClosesIt_data()
{
    QTest::addColumn<int>("sender");
    QTest::addColumn<int>("questionId");
    QTest::addColumn<bool>("isClosed");
    // The sender decides, not the question id: the teacher's stop for question 1 closes the card
    // of question 7003, while another member's stop with the matching id leaves it open.
    QTest::newRow("the teacher, same question") << kTeacher << 7003 << true;
    QTest::newRow("the teacher, another question") << kTeacher << 1 << true;
    QTest::newRow("another member") << kOtherMember << 7003 << false;
}

void tst_DialogStudentAnswer::onlyTheQuestionsTeacherClosesIt()
{
    QFETCH(int, sender);
    QFETCH(int, questionId);
    QFETCH(bool, isClosed);
    DialogStudentAnswer *card = putQuestion(7003, "/question/7001.png");
    QVERIFY(card);
    QSignalSpy rejected(card, &QDialog::rejected);
    RoomMember *stopper = sender == kTeacher ? m_teacher.get() : m_otherMember.get();
    // The room sends a stop back to its sender's side too, so the teacher serves as witness for
    // both senders. He keeps the stops of earlier rows, hence the count relative to this one.
    const int stopsBefore = m_teacher->received("206").size();
    stopper->send(AnswerCardMessages::stop(sender, questionId, kCourse));
    QTRY_COMPARE_WITH_TIMEOUT(m_teacher->received("206").size(), stopsBefore + 1, 10000);
    // The student's own client got it no later than the teacher's: let it be handled.
    QTest::qWait(100);
    QCOMPARE(rejected.count(), isClosed ? 1 : 0);
    QCOMPARE(card->isVisible(), !isClosed);
}

void tst_DialogStudentAnswer::submitNeedsAnOption()
{
    DialogStudentAnswer *card = putQuestion(7004, "/question/7001.png");
    QVERIFY(card);
    QString shown;
    // Armed before the click, because the text is compared right after the click returns. The
    // reject is queued so that it runs in the box's own event loop, after the box has been shown.
    ModalCloser::whenShown([&shown](QWidget *modal) {
        shown = modal->findChild<QLabel *>("LabelContent")->text();
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    card->findChild<QPushButton *>("pushButtonSubmit")->click();
    QCOMPARE(shown, QString("请设置答案！"));
    // The refused submit leaves the card open, so the student can still choose an option.
    QVERIFY(card->isVisible());
    QCOMPARE(card->checkedAnswer(), QString());
    // A stop that the student's own client sends does not close it.
    card->slot_answer_chat_msg_received(kCourse, kStudent, 7004, AnswerCardMessages::StopType, QJsonObject());
    QVERIFY(card->isVisible());
}

void tst_DialogStudentAnswer::refusedPicturePathAsksForNothing()
{
    // The path climbs out of the picture folder. The card still opens, but without a picture.
    DialogStudentAnswer *card = putQuestion(7005, "/../../outside.png");
    QVERIFY(card);
    // Gives a request time to arrive, since a count of 0 taken at once would prove nothing.
    QTest::qWait(200);
    auto *picture = card->findChild<QLabel *>("labelQuestionImg");
    QVERIFY(!picture->pixmap() || picture->pixmap()->isNull());
    QCOMPARE(m_world->platform.requests().size(), 0);
}

void tst_DialogStudentAnswer::loginElsewhereClosesIt()
{
    DialogStudentAnswer *card = putQuestion(7006, "/question/7001.png");
    QVERIFY(card);
    // Called directly instead of through a second login; the card is hidden and rejected by the
    // time the slot returns.
    card->slot_SelfLogin();
    QVERIFY(card->isHidden());
    QCOMPARE(card->result(), int(QDialog::Rejected));
}

KUVO_TEST_MAIN(tst_DialogStudentAnswer)
#include "tst_DialogStudentAnswer.moc"
