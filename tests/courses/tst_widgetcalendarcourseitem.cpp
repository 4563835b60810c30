/*
 * Puts a calendar course card through its states against the simulated platform and checks what
 * the user would see: the clock button, the badge, the dates, the cover and the notices. Each test
 * that builds a card first resets the shared world with a user and, where the hour matters, a time
 * of day. It then hands a record based on course 2001 to a fresh card. Widgets are found by object
 * name, and requests are read back from the world. Answers come asynchronously, so the tests poll
 * or make a round trip before they compare.
 */
#include "CoursesWorld.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "core/LoginState.h"
#include "core/StoredPicture.h"
#include "courses/widgetcalendarcourseitem.h"

#include "TestMain.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// The failed-query table keeps FakeReply values in a column. QTest::addColumn only compiles for a
// type known to the meta-type system, so this must stand before that use.
Q_DECLARE_METATYPE(FakeReply)

// The calendar card of a course against the simulator: who sees the check-in button and
// when, the progress badge, the check-in itself, and the cover.
class tst_widgetcalendarcourseitem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void clockButton_data();
    void clockButton();
    void failedWindowQueryKeepsButton_data();
    void failedWindowQueryKeepsButton();
    void badge_data();
    void badge();
    void dateRangeShowsWhole();
    void checkInMarksCardClocked_data();
    void checkInMarksCardClocked();
    void cover_data();
    void cover();

private:
    // Shared by all tests, so a test has to call reset() before it builds a card; the request
    // counts below rely on starting from zero.
    CoursesWorld m_world;
};

void tst_widgetcalendarcourseitem::initTestCase()
{
    // When initTestCase fails, Qt Test runs none of the test functions, so no card is tried
    // against a world that is not ready.
    QVERIFY(m_world.isReady());
}

void tst_widgetcalendarcourseitem::clockButton_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("ccId");
    QTest::addColumn<int>("isCheck");
    QTest::addColumn<QTime>("now");
    QTest::addColumn<QString>("shown");      // the button's text; empty: hidden

    // Course 2001's check-in (501) is open from 08:00 to 22:00.
    QTest::newRow("the teacher never checks in") << 1001 << 501 << 0 << QTime(12, 0) << "";
    // A negative ccId means the course has no check-in: no window is asked for and the button
    // stays hidden, even at noon.
    QTest::newRow("no check-in") << 1002 << -1 << 0 << QTime(12, 0) << "";
    // The window is still asked for here, as 1002 is not the teacher and 501 is not negative; its
    // answer must not replace the clocked text.
    QTest::newRow("checked in today") << 1002 << 501 << 1 << QTime(12, 0) << "已打";
    QTest::newRow("07:59") << 1002 << 501 << 0 << QTime(7, 59) << "";
    QTest::newRow("08:00") << 1002 << 501 << 0 << QTime(8, 0) << "打卡";
    // The extra 30 seconds show that the closing minute counts whole: 22:00:30 is still inside the
    // window, 22:01 is not.
    QTest::newRow("22:00") << 1002 << 501 << 0 << QTime(22, 0, 30) << "打卡";
    QTest::newRow("22:01") << 1002 << 501 << 0 << QTime(22, 1) << "";
}

void tst_widgetcalendarcourseitem::clockButton()
{
    QFETCH(int, userId);
    QFETCH(int, ccId);
    QFETCH(int, isCheck);
    QFETCH(QTime, now);
    QFETCH(QString, shown);
    m_world.reset(userId, now);
    CourseRecord record = CoursesWorld::course2001();
    record.ccId = ccId;
    record.isCheck = isCheck;
    widgetcalendarcourseitem card;
    card.setCourse(record);
    // Mirrors the card's rule for asking. User 1002 with 501 gives true; the teacher, or a ccId of
    // -1, gives false and no query may go out.
    const bool asksWindow = userId != record.tiId && ccId >= 0;
    // Polled, because the query leaves asynchronously. The round trip after it gives the answer
    // time to reach the button.
    QTRY_COMPARE(m_world.requests("courseCheckin", "queryClockRecord").size(), asksWindow ? 1 : 0);
    QVERIFY(m_world.roundTrip());
    auto *button = card.findChild<QPushButton *>("pushButtonClock");
    // isHidden() and not isVisible(): the card itself is never shown, so isVisible() would be
    // false for a button that is meant to be seen.
    QCOMPARE(button->isHidden(), shown.isEmpty());
    if (!shown.isEmpty())
        QCOMPARE(button->text(), shown);
    if (asksWindow) {
        const QJsonObject query = m_world.requests("courseCheckin", "queryClockRecord").first();
        // The whole object is compared, so an additional key fails the test, and so does an id
        // sent as a number instead of a string.
        QCOMPARE(query, (QJsonObject{{"uiId", QString::number(userId)}, {"ccId", "501"}, {"showClockCount", "1"}}));
    }
}

void tst_widgetcalendarcourseitem::failedWindowQueryKeepsButton_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // Without a usable answer the card shows its own text; when the platform refuses, the
    // platform's message is passed on as it is.
    QTest::newRow("no answer") << FakeReply::status(502) << "网络异常，获取用户列表失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("打卡记录不存在")) << "打卡记录不存在";
}

// At 23:00 the window from 08:00 to 22:00 would hide the button: a failed query says so
// and leaves it as it was.
void tst_widgetcalendarcourseitem::failedWindowQueryKeepsButton()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    m_world.reset(1002, QTime(23, 0));
    // Scripted before setCourse(), which is what sends the query.
    m_world.sim.platform.script("rms", "courseCheckin", "queryClockRecord", reply);
    NoticeRecorder notices;
    widgetcalendarcourseitem card;
    card.setCourse(CoursesWorld::course2001());
    // The notice marks the moment the failed answer has been handled, so the button checked next
    // is in its final state.
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    auto *button = card.findChild<QPushButton *>("pushButtonClock");
    QVERIFY(!button->isHidden());
    QCOMPARE(button->text(), QString("打卡"));
}

void tst_widgetcalendarcourseitem::badge_data()
{
    QTest::addColumn<int>("isInClass");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("picture");
    QTest::newRow("not started") << 0 << 1 << "classNotStarted.png";
    QTest::newRow("in progress") << 0 << 2 << "progressing.png";
    QTest::newRow("ended") << 0 << 3 << "classHasEnded.png";
    QTest::newRow("expired") << 0 << 4 << "classExpired.png";
    // A running class wins over the stored status: 1 with status 3 gives progressing.png, not
    // classHasEnded.png.
    QTest::newRow("a class runs, whatever the progress") << 1 << 3 << "progressing.png";
    // Status 0 matches none of the four known values, so the style sheet set in the form remains.
    QTest::newRow("unknown progress keeps the form's badge") << 0 << 0 << "progressing.png";
}

void tst_widgetcalendarcourseitem::badge()
{
    QFETCH(int, isInClass);
    QFETCH(int, progress);
    QFETCH(QString, picture);
    m_world.reset(1001);
    CourseRecord record = CoursesWorld::course2001();
    record.isInClass = isInClass;
    record.courseDoitStatus = progress;
    widgetcalendarcourseitem card;
    card.setCourse(record);
    // Compared as text, down to line breaks and the blank before the semicolon. A change to the
    // style string in the card needs the same change here.
    QCOMPARE(card.findChild<QWidget *>("wgtInProgress")->styleSheet(),
             "QWidget\n{\nborder-image:url(:/res/home_page/" + picture + ");\nbackground:transparent ;\n}");
    QCOMPARE(card.findChild<QLabel *>("labelValidDate")->text(), QString("2026.12.01-2027.01.31"));
}

// The range of a course that runs over a new year, in the card's own font: not cut at its
// end nor at its foot.
void tst_widgetcalendarcourseitem::dateRangeShowsWhole()
{
    m_world.reset(1002);
    widgetcalendarcourseitem card;
    card.setCourse(CoursesWorld::course2001());
    auto *dates = card.findChild<QLabel *>("labelValidDate");
    QCOMPARE(dates->text(), QString("2026.12.01-2027.01.31"));
    QCOMPARE(CoursesWorld::cutOff(dates), QString());
    // right() is left plus width minus one, so in a card 200 wide the last allowed value is 199.
    QVERIFY(dates->geometry().right() < card.width());
}

void tst_widgetcalendarcourseitem::checkInMarksCardClocked_data()
{
    QTest::addColumn<bool>("isAlreadyClocked");
    QTest::addColumn<bool>("isNetworkDown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("notices");
    QTest::newRow("first check-in today") << false << false << "已打" << QStringList();
    // The platform refuses a second one; the card keeps what it showed.
    QTest::newRow("refused") << true << false << "打卡" << QStringList{"今天已经打过卡了"};
    QTest::newRow("no answer") << false << true << "打卡" << QStringList{"网络异常，请求失败！"};
}

void tst_widgetcalendarcourseitem::checkInMarksCardClocked()
{
    QFETCH(bool, isAlreadyClocked);
    QFETCH(bool, isNetworkDown);
    QFETCH(QString, text);
    QFETCH(QStringList, notices);
    m_world.reset(1002);
    // Checks in behind the card's back: the record it gets is unchanged, so its button still
    // offers the check-in that the platform will refuse.
    if (isAlreadyClocked)
        m_world.calendar->userClock({{"uiId", "1002"}, {"ccId", "501"}});
    // Only userClock fails; the window query still gets its normal answer.
    if (isNetworkDown)
        m_world.sim.platform.script("rms", "courseCheckin", "userClock", FakeReply::status(503));
    widgetcalendarcourseitem card;
    card.setCourse(CoursesWorld::course2001());
    // Lets the window query started by setCourse() finish, so that its answer cannot touch the
    // button in the middle of the check-in.
    QVERIFY(m_world.roundTrip());
    QSignalSpy masks(&card, &widgetcalendarcourseitem::signal_SubMark);
    NoticeRecorder recorder;
    // Armed before the click, because a modal dialog keeps mouseClick() from returning until
    // something closes it.
    ModalCloser::clickButton("pushButtonClock");
    QTest::mouseClick(card.findChild<QPushButton *>("pushButtonClock"), Qt::LeftButton);
    // Both signals have come by the time mouseClick() returns: the mask goes on before the dialog
    // and off after it.
    QCOMPARE(masks.size(), 2);
    QCOMPARE(masks.at(0).first().toBool(), true);
    QCOMPARE(masks.at(1).first().toBool(), false);
    QTRY_COMPARE(m_world.requests("courseCheckin", "userClock").size(), 1);
    QCOMPARE(m_world.requests("courseCheckin", "userClock").first(), (QJsonObject{{"uiId", "1002"}, {"ccId", "501"}}));
    // Needed before the notices are compared: where none is expected, that comparison holds at
    // once and would not wait for the reply.
    QVERIFY(m_world.roundTrip());
    QTRY_COMPARE(recorder.texts(), notices);
    QCOMPARE(card.findChild<QPushButton *>("pushButtonClock")->text(), text);
}

void tst_widgetcalendarcourseitem::cover_data()
{
    QTest::addColumn<QString>("ciCoverImg");
    QTest::addColumn<QString>("cached");     // under the data folder; empty: nothing fetched
    QTest::newRow("stored cover") << "/covers/2001.png" << "images/covers/2001.png";
    // From the images folder the first ".." leads to the data folder and the second to its parent,
    // which is why both places are searched for the file.
    QTest::newRow("path leaving the cache") << "/../../escaped.png" << "";
}

void tst_widgetcalendarcourseitem::cover()
{
    QFETCH(QString, ciCoverImg);
    QFETCH(QString, cached);
    m_world.reset(1001);
    QImage picture(32, 22, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    m_world.sim.platform.storeFile(ciCoverImg, png);
    CourseRecord record = CoursesWorld::course2001();
    record.ciCoverImg = ciCoverImg;
    widgetcalendarcourseitem card;
    card.setCourse(record);
    auto *label = card.findChild<QLabel *>("labelImage");
    if (cached.isEmpty()) {
        QVERIFY(m_world.roundTrip());
        // pixmap() may be a null pointer or point to a null pixmap; either counts as no cover.
        QVERIFY(!label->pixmap() || label->pixmap()->isNull());
        QVERIFY(!QFile::exists(g_strAppDataPath + "escaped.png"));
        QVERIFY(!QFile::exists(g_strAppDataPath + "../escaped.png"));
        return;
    }
    QTRY_VERIFY(label->pixmap() && !label->pixmap()->isNull());
    // The cover takes the label's size, whatever the 32 by 22 of the source picture.
    QCOMPARE(label->pixmap()->size(), label->size());
    QVERIFY(QFile::exists(g_strAppDataPath + cached));
}

// The moc include below is needed because the Q_OBJECT class is defined in this source file and
// not in a header.
KUVO_TEST_MAIN(tst_widgetcalendarcourseitem)
#include "tst_widgetcalendarcourseitem.moc"
