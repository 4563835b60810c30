/*
 * Drives the check-in dialog against a simulated platform, one fresh dialog per table row.
 * Building the dialog fixes its grid and button and sends the query for the user's record, so
 * user, date and scripted reply have to be in place before the constructor runs. The answer comes
 * later through the event loop, which is why the tests wait for labels or notices with the QTRY
 * macros. The last test runs the dialog modally and compares the code it returns.
 */
#include "CoursesWorld.h"
#include "NoticeRecorder.h"

#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "courses/DialogClock.h"

#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Lets a scripted reply be a column of a test table.
Q_DECLARE_METATYPE(FakeReply)

// The check-in dialog: this month's grid with only today to click, the user's record
// from the platform, and how it ends.
class tst_DialogClock : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void monthGrid_data();
    void monthGrid();
    void record_data();
    void record();
    void failedRecordKeepsLabels_data();
    void failedRecordKeepsLabels();
    void ends_data();
    void ends();

private:
    QList<QPushButton *> days(DialogClock &dialog) const;

    CoursesWorld m_world;
};

void tst_DialogClock::initTestCase()
{
    // When this fails, Qt Test runs none of the test slots, so they need not check the world
    // again.
    QVERIFY(m_world.isReady());
}

// The buttons are named from 1 but the list counts from 0: cells[0] is PButtonDay_1. The columns
// of monthGrid_data are positions in this list.
QList<QPushButton *> tst_DialogClock::days(DialogClock &dialog) const
{
    QList<QPushButton *> cells;
    for (int i = 1; i <= DialogClock::kDayCells; ++i)
        cells << dialog.findChild<QPushButton *>(QStringLiteral("PButtonDay_%1").arg(i));
    return cells;
}

void tst_DialogClock::monthGrid_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("lastCell");
    QTest::newRow("February 2021: from a Monday, four rows") << QDate(2021, 2, 10) << 0 << 27;
    // The grid's rows start on Monday, so a month starting on a Sunday leaves six cells empty and
    // begins at index 6. Its 31 days then end at 6 + 31 - 1 = 36.
    QTest::newRow("March 2026: from a Sunday, six rows") << QDate(2026, 3, 18) << 6 << 36;
    QTest::newRow("August 2026: 31 days from a Saturday") << QDate(2026, 8, 31) << 5 << 35;
    QTest::newRow("February 2024: leap year") << QDate(2024, 2, 29) << 3 << 31;
}

void tst_DialogClock::monthGrid()
{
    QFETCH(QDate, today);
    QFETCH(int, firstCell);
    QFETCH(int, lastCell);
    m_world.reset(1002);
    m_world.setToday(today);
    // The grid is laid out from the day set just above, so setting the date after this line would
    // come too late.
    DialogClock dialog(false, 501, nullptr);
    const QList<QPushButton *> cells = days(dialog);
    for (int i = 0; i < cells.size(); ++i) {
        const bool isInMonth = i >= firstCell && i <= lastCell;
        // For March 2026, index 6 gives day 1 and index 23 gives 23 - 6 + 1 = 18, the day that is
        // enabled and blue.
        const int day = i - firstCell + 1;
        QCOMPARE(cells[i]->text(), isInMonth ? QString::number(day) : QString());
        QVERIFY(!cells[i]->isChecked());
        // Only today can be clicked, and only today is blue.
        const bool isToday = isInMonth && day == today.day();
        QCOMPARE(cells[i]->isEnabled(), isToday);
        QCOMPARE(cells[i]->styleSheet().contains("#2D9DFF"), isToday);
    }
    // Its record query answered before the next test scripts one.
    QTRY_COMPARE(m_world.requests("courseCheckin", "queryClockRecord").size(), 1);
    QVERIFY(m_world.roundTrip());
}

void tst_DialogClock::record_data()
{
    QTest::addColumn<bool>("isClockedIn");
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QStringList>("labels");   // count, ranking, start, end
    QTest::newRow("ranked")
        << false << QJsonObject{{"clockCount", 6}, {"ranking", 2}, {"ccBeginTime", "07:30"}, {"ccEndTime", "21:00"}}
        << QStringList{"6", "2", "07:30", "21:00"};
    // No check-in yet: no place in the ranking, whatever the platform says.
    QTest::newRow("never checked in")
        << false << QJsonObject{{"clockCount", 0}, {"ranking", 5}, {"ccBeginTime", "08:00"}, {"ccEndTime", "22:00"}}
        << QStringList{"0", "--", "08:00", "22:00"};
    QTest::newRow("already checked in today")
        << true << QJsonObject{{"clockCount", 7}, {"ranking", 1}, {"ccBeginTime", "08:00"}, {"ccEndTime", "22:00"}}
        << QStringList{"7", "1", "08:00", "22:00"};
}

// The button's state comes from the constructor's flag and can be checked at once, while the
// labels have to wait for the reply.
void tst_DialogClock::record()
{
    QFETCH(bool, isClockedIn);
    QFETCH(QJsonObject, body);
    QFETCH(QStringList, labels);
    m_world.reset(1002);
    m_world.sim.platform.script("rms", "courseCheckin", "queryClockRecord",
                                FakeReply::json(FakePlatform::okReply(body)));
    DialogClock dialog(isClockedIn, 501, nullptr);
    auto *button = dialog.findChild<QPushButton *>("pushButtonClock");
    QCOMPARE(button->isEnabled(), !isClockedIn);
    QCOMPARE(button->text(), isClockedIn ? QString("已打") : QString("打卡"));
    // Looks the label up again at each call, so the waiting comparison below sees the text change.
    auto text = [&dialog](const char *name) { return dialog.findChild<QLabel *>(name)->text(); };
    QTRY_COMPARE((QStringList{text("LabelClockCount"), text("LabelRanking"), text("labelStart"), text("labelEnd")}),
                 labels);
    // The ids go out as text, although the dialog is given 501 as a number.
    QCOMPARE(m_world.requests("courseCheckin", "queryClockRecord").first(),
             (QJsonObject{{"uiId", "1002"}, {"ccId", "501"}, {"showClockCount", "1"}}));
}

// When no usable answer comes, the dialog shows its own notice; when the platform refuses, it
// shows the platform's message.
void tst_DialogClock::failedRecordKeepsLabels_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no answer") << FakeReply::status(503) << "网络异常，获取用户列表失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("打卡记录不存在")) << "打卡记录不存在";
}

void tst_DialogClock::failedRecordKeepsLabels()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    m_world.reset(1002);
    m_world.sim.platform.script("rms", "courseCheckin", "queryClockRecord", reply);
    // Created before the dialog, so it is already listening when the query fails.
    NoticeRecorder notices;
    DialogClock dialog(false, 501, nullptr);
    auto text = [&dialog](const char *name) { return dialog.findChild<QLabel *>(name)->text(); };
    // Read before the event loop has had a chance to deliver the reply, so these are the texts the
    // dialog starts with.
    const QStringList before{text("LabelClockCount"), text("LabelRanking"), text("labelStart"), text("labelEnd")};
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    // Compared after the notice has appeared. Any earlier, the labels would be unchanged simply
    // because nothing had arrived yet.
    QCOMPARE((QStringList{text("LabelClockCount"), text("LabelRanking"), text("labelStart"), text("labelEnd")}),
             before);
    // The user can still check in although the record could not be loaded.
    QVERIFY(dialog.findChild<QPushButton *>("pushButtonClock")->isEnabled());
}

// The first column is the object name of the button to click; an empty one means that the login
// signal is sent instead.
void tst_DialogClock::ends_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("result");
    QTest::newRow("check-in button") << "pushButtonClock" << int(QDialog::Accepted);
    QTest::newRow("close button") << "PButtonClose" << int(QDialog::Rejected);
    // Ends like the close button, so the caller does not take it for a check-in.
    QTest::newRow("login elsewhere") << "" << int(QDialog::Rejected);
}

void tst_DialogClock::ends()
{
    QFETCH(QString, how);
    QFETCH(int, result);
    m_world.reset(1002);
    DialogClock dialog(false, 501, nullptr);
    connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, &dialog, &DialogClock::slot_SelfLogin);
    // exec() blocks until the dialog ends, so the action is queued first and runs inside the
    // dialog's own event loop. The references it captures stay valid, as exec() returns before
    // this function does.
    QTimer::singleShot(0, &dialog, [&] {
        if (how.isEmpty())
            emit g_pForOneLogin->signal_SelfLogin();
        else
            QTest::mouseClick(dialog.findChild<QPushButton *>(how), Qt::LeftButton);
    });
    QCOMPARE(dialog.exec(), result);
}

KUVO_TEST_MAIN(tst_DialogClock)
#include "tst_DialogClock.moc"
