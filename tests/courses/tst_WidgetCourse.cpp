/*
 * Exercises one course card at a time against a simulated platform, from the texts and buttons it
 * is built with to the requests and signals its clicks cause. Each test resets the world to a
 * user, builds a CourseInfo and then the card, and finds the child widgets by their object names.
 * Signal spies, the notice recorder and the handler for a modal dialog are set up before the click
 * they observe. Effects that need a reply are awaited, while those the card brings about by itself
 * are checked directly.
 */
#include "CoursesWorld.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/StoredPicture.h"
#include "courses/WidgetCourse.h"
#include "payments/DialogBuyCourse.h"

#include "TestMain.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// The course card of the home window's search against the simulator: its texts and
// buttons, the application to join and the poster.
class tst_WidgetCourse : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void buttonsAndTexts_data();
    void buttonsAndTexts();
    void applyingToJoin_data();
    void applyingToJoin();
    void purchase_data();
    void purchase();
    void posterWithoutSlash();
    void answerChatNamesTheCourse();

private:
    static CourseInfo course2002();

    CoursesWorld m_world;
};

void tst_WidgetCourse::initTestCase()
{
    QVERIFY(m_world.isReady());
}

// A priced course of teacher 1001, with the join type and the application state left at their
// defaults. The dates have dashes, as in a search row; the card turns them into dots.
CourseInfo tst_WidgetCourse::course2002()
{
    CourseInfo info;
    info.ciId = 2002;
    info.tiId = 1001;
    info.ciName = QStringLiteral("几何入门");
    info.nickName = QStringLiteral("王老师");
    info.beginDate = "2027-01-05";
    info.endDate = "2027-02-28";
    info.ciPrice = 99;
    return info;
}

void tst_WidgetCourse::buttonsAndTexts_data()
{
    QTest::addColumn<int>("cjuType");
    QTest::addColumn<int>("cajStatus");
    QTest::addColumn<int>("ciStatus");
    QTest::addColumn<QString>("shown");    // b: buy, j: apply, c: classroom, a: question chat
    QTest::addColumn<QString>("join");     // "-": disabled
    QTest::addColumn<QString>("status");
    // The first two rows hide the join button, yet its text is still compared: it keeps the
    // wording it has when nothing is pending.
    QTest::newRow("student") << 1 << 0 << 2 << "ca" << "申请加入" << "进行中";
    QTest::newRow("teacher") << 3 << 0 << 1 << "ca" << "申请加入" << "未开始";
    QTest::newRow("not in it") << 0 << 0 << 3 << "bj" << "申请加入" << "已结束";
    // The pending application disables the join button and changes its text, but buying stays
    // possible.
    QTest::newRow("application pending") << 0 << 1 << 4 << "bj" << "-申请中" << "已失效";
    // States 1 to 4 each have a text of their own. 5 and 0 lie on either side of that range and
    // leave the label as it was.
    QTest::newRow("unknown state keeps the form's text") << 0 << 0 << 5 << "bj" << "申请加入" << "已完结";
    QTest::newRow("state 0 too") << 0 << 0 << 0 << "bj" << "申请加入" << "已完结";
}

void tst_WidgetCourse::buttonsAndTexts()
{
    QFETCH(int, cjuType);
    QFETCH(int, cajStatus);
    QFETCH(int, ciStatus);
    QFETCH(QString, shown);
    QFETCH(QString, join);
    QFETCH(QString, status);
    m_world.reset(1002);
    CourseInfo info = course2002();
    info.cjuType = cjuType;
    info.cajStatus = cajStatus;
    info.ciStatus = ciStatus;
    info.beginDate = "2027-01-05";   // a search row's date part
    WidgetCourse card(info);
    // The card is never shown, so isVisible() would be false for all its buttons. isHidden() tells
    // whether a button itself was hidden, which is the card's decision.
    const auto isShown = [&card](const char *name) { return !card.findChild<QPushButton *>(name)->isHidden(); };
    QCOMPARE(isShown("PButtonBuy"), shown.contains('b'));
    QCOMPARE(isShown("PButtonJoin"), shown.contains('j'));
    QCOMPARE(isShown("PButtonEnterClassroom"), shown.contains('c'));
    QCOMPARE(isShown("PButtonEnterAnswer"), shown.contains('a'));
    // These three stay hidden in each row, the teacher's included.
    for (const char *never : {"PButtonRevise", "PButtonDelete", "PButtonClock"})
        QVERIFY(!isShown(never));
    auto *joinButton = card.findChild<QPushButton *>("PButtonJoin");
    QCOMPARE(joinButton->isEnabled(), !join.startsWith('-'));
    // The mark is cut off before comparing: "-申请中" means a disabled button with the text 申请中.
    QCOMPARE(joinButton->text(), join.mid(join.startsWith('-') ? 1 : 0));
    QCOMPARE(card.findChild<QLabel *>("LabelStatus")->text(), status);
    QCOMPARE(card.findChild<QLabel *>("LabelTime")->text(), QString("2027.01.05-2027.02.28"));
    QCOMPARE(card.height(), WidgetCourse::kHeight);
    // The record handed on carries the dates as shown.
    QCOMPARE(card.info().beginDate, QString("2027.01.05"));
}

void tst_WidgetCourse::applyingToJoin_data()
{
    QTest::addColumn<bool>("isRefused");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isEnabled");
    QTest::newRow("accepted") << false << "申请中" << false;
    // A card applies at most once in its life, also after a failure.
    QTest::newRow("no answer: the card stays disabled") << true << "申请加入" << false;
}

// Both rows follow the same path up to the reply; they differ in the text the button ends with and
// in the notice.
void tst_WidgetCourse::applyingToJoin()
{
    QFETCH(bool, isRefused);
    QFETCH(QString, text);
    QFETCH(bool, isEnabled);
    m_world.reset(1002);
    // A body that is not JSON counts as no answer, so the card shows its network notice.
    if (isRefused)
        m_world.sim.platform.script("rms", "courseApply", "saveOrUpdate", FakeReply::raw("not json"));
    NoticeRecorder notices;
    WidgetCourse card(course2002());
    auto *join = card.findChild<QPushButton *>("PButtonJoin");
    join->click();
    // Checked right after the click, before any reply: the card locks the button when it sends, so
    // a second click cannot send another application.
    QVERIFY(!join->isEnabled());
    QTRY_COMPARE(join->text(), text);
    // The reply has been taken once its notice shows or the text changed.
    QTRY_COMPARE(notices.texts(), isRefused ? QStringList{"网络异常，发送加入课程申请失败！"} : QStringList());
    QCOMPARE(join->isEnabled(), isEnabled);
    // All the values travel as text, the user's id included.
    QCOMPARE(m_world.requests("courseApply", "saveOrUpdate").constFirst(),
             (QJsonObject{{"cajStatus", "1"}, {"ciId", "2002"}, {"flag", "1"}, {"uiId", "1002"}}));
    if (!isRefused) {
        // The platform keeps the application: a second one is refused while it waits.
        join->setEnabled(true);
        // The button had to be enabled by hand to get here. The refusal is the first notice in
        // this run, so the list holds that one text.
        join->click();
        QTRY_COMPARE(notices.texts(), QStringList{"您已申请过该课程，请等待审核"});
    }
}

void tst_WidgetCourse::purchase_data()
{
    QTest::addColumn<bool>("isBought");
    QTest::newRow("bought") << true;
    QTest::newRow("closed") << false;
}

// The card goes by the dialog's result. Accepting the dialog stands for a purchase, so no payment
// takes place here.
void tst_WidgetCourse::purchase()
{
    QFETCH(bool, isBought);
    m_world.reset(1004);
    NoticeRecorder notices;
    WidgetCourse card(course2002());
    QSignalSpy masks(&card, &WidgetCourse::Signal_ShowMask);
    QSignalSpy bought(&card, &WidgetCourse::signal_course_answer_list_added);
    bool wasBuyDialog = false;
    // Has to be registered before the click, because the click does not return until the modal
    // dialog has been closed.
    ModalCloser::whenShown([isBought, &wasBuyDialog](QWidget *modal) {
        auto *dialog = qobject_cast<DialogBuyCourse *>(modal);
        // The type is noted in a flag and checked after the click. A failed QVERIFY in here would
        // leave just the lambda and the test would carry on.
        wasBuyDialog = dialog != nullptr;
        if (dialog && isBought)
            dialog->accept();
        else if (dialog)
            dialog->reject();
    });
    QTest::mouseClick(card.findChild<QPushButton *>("PButtonBuy"), Qt::LeftButton);
    QVERIFY(wasBuyDialog);
    // The mask goes on before the dialog and off after it, in both rows. Without the second signal
    // the window would stay covered when the user closes the dialog.
    QCOMPARE(masks.size(), 2);
    QCOMPARE(masks.first().first().toBool(), true);
    QCOMPARE(masks.last().first().toBool(), false);
    const auto isShown = [&card](const char *name) { return !card.findChild<QPushButton *>(name)->isHidden(); };
    // A purchase swaps the buttons on the same card: classroom and question chat appear, buy and
    // join go. A closed dialog leaves them as they were.
    QCOMPARE(isShown("PButtonEnterClassroom"), isBought);
    QCOMPARE(isShown("PButtonEnterAnswer"), isBought);
    QCOMPARE(isShown("PButtonBuy"), !isBought);
    QCOMPARE(isShown("PButtonJoin"), !isBought);
    QCOMPARE(bought.size(), isBought ? 1 : 0);
    // What follows happens after a purchase alone.
    if (!isBought)
        return;
    QCOMPARE(bought.first().first().toInt(), 2002);
    // The bought course must be in the shared cache as soon as the card has reported it, so this
    // is checked without waiting.
    const CourseEntry *cached = DataCenter::instance()->courseEntry(2002);
    QVERIFY(cached);
    QCOMPARE(cached->ciName, QString("几何入门"));
    QCOMPARE(cached->tiId, 1001);
    // Joining the course's messages goes through a connection, so it needs the event loop and has
    // to be awaited.
    QTRY_VERIFY(m_world.messages.joinedCount(2002) > 0);
}

// The row names the poster without a leading slash, while the platform stores it with one. The
// card has to add the slash before it asks for the file.
void tst_WidgetCourse::posterWithoutSlash()
{
    m_world.reset(1002);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkRed);
    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded into memory, and QImage::save needs a device that can be written to.
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    m_world.sim.platform.storeFile("/poster2002.png", png);
    CourseInfo info = course2002();
    info.ciCoverImg = "poster2002.png";
    WidgetCourse card(info);
    QCOMPARE(card.info().ciCoverImg, QString("/poster2002.png"));
    auto *poster = card.findChild<QLabel *>("LabelPoster");
    QTRY_VERIFY(!poster->pixmap(Qt::ReturnByValue).isNull());
    // The source is 40 by 30, so equal sizes show that the picture was scaled to the label.
    QCOMPARE(poster->pixmap(Qt::ReturnByValue).size(), poster->size());
    QVERIFY(QFile::exists(g_strAppDataPath + "images/poster2002.png"));
    // A second card of the course reads the stored file.
    m_world.sim.platform.clearRequests();
    WidgetCourse again(info);
    // No waiting here: the picture is there as soon as the card is built, so it was read from
    // disk. The empty request list below confirms it.
    QVERIFY(!again.findChild<QLabel *>("LabelPoster")->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(m_world.sim.platform.requests().isEmpty());
}

void tst_WidgetCourse::answerChatNamesTheCourse()
{
    m_world.reset(1002);
    CourseInfo info = course2002();
    // Join type 1 makes the user a student of the course, for whom the card offers the question
    // chat.
    info.cjuType = 1;
    WidgetCourse card(info);
    QSignalSpy chats(&card, &WidgetCourse::signal_enter_course_answer_chat);
    card.findChild<QPushButton *>("PButtonEnterAnswer")->click();
    QCOMPARE(chats.size(), 1);
    // The receiver gets the course id as the first argument and has to find the chat by it.
    QCOMPARE(chats.first().first().toInt(), 2002);
}

KUVO_TEST_MAIN(tst_WidgetCourse)
#include "tst_WidgetCourse.moc"
