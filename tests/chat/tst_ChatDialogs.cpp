/*
 * Drives the chat's small dialogs and rows through their named child widgets and checks what they
 * show, enable and emit. Cases whose outcome depends on today's date install a ManualClock before
 * building the calendar, because the dialog opens on the current day; cleanup() takes it out
 * again. cells() reads the day grid and pickMonth() turns it to another month, so the calendar
 * cases compare list positions with dates worked out by hand. Where a dialog is run with exec(),
 * the closing action is armed beforehand, since exec() blocks until the dialog ends.
 */
#include "core/CalendarDays.h"
#include "chat/WidgetCourseChatMemberItem.h"
#include "chat/WidgetCuttingSelection.h"
#include "chat/WidgetSelectUser.h"
#include "chat/dialogAccurateCalendar.h"
#include "core/Clock.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Index n holds cell n + 1. The grid is six rows of seven with Monday first, so the first of a
// month that starts on a Saturday is cell 6, index 5. The callers use the entries directly, so the
// dialog must have all 42 names.
QList<QPushButton *> cells(dialogAccurateCalendar &dialog)
{
    QList<QPushButton *> list;
    for (int i = 1; i <= 42; ++i)
        list << dialog.findChild<QPushButton *>(QStringLiteral("PButtonDay_%1").arg(i));
    return list;
}

// Shows that month as the user picks it: the month box set, the year picked.
void pickMonth(dialogAccurateCalendar &dialog, int year, int month)
{
    dialog.findChild<QComboBox *>("CBoxMonth")->setCurrentIndex(month - 1);
    auto *years = dialog.findChild<QComboBox *>("CBoxYear");
    years->setCurrentText(QString::number(year));
    // setCurrentText() does not emit activated(), which Qt keeps for choices made by a user, so
    // the slot is invoked by name. The month box is set first, so the slot finds both new values.
    // A failed check leaves just this helper; the calling test runs on.
    QVERIFY(QMetaObject::invokeMethod(&dialog, "slot_CBoxYear_activated", Q_ARG(QString, years->currentText())));
}

QPushButton *sendButton(dialogAccurateCalendar &dialog)
{
    return dialog.findChild<QPushButton *>("PButtonSend");
}

} // namespace

// The small dialogs and rows of the chat: the history date picker, the screenshot popup
// and the user rows.
class tst_ChatDialogs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Runs after a case that stopped at a failed check too, so no later case reads the time from a
    // clock that was a local of an earlier one.
    void cleanup() { Clock::install(nullptr); }
    void monthCells_data();
    void monthCells();
    void monthRules_data();
    void monthRules();
    void opensOnTodayAndConfirmsAtOnce();
    void laterDaysAreDisabled();
    void pickingMonthAsksForDay();
    void everyWayOutButConfirmRejects_data();
    void everyWayOutButConfirmRejects();
    void membersFillTheSenderBox();
    void popupReportsOneClickOrNothing();
    void selectRowReportsOnlyClicks();
    void memberRowShowsUser();

private:
    QTemporaryDir m_data;
};

void tst_ChatDialogs::initTestCase()
{
    // Set before the first case, so application data goes to a directory that is deleted with this
    // object. File paths are appended to the string directly, hence the slash at the end.
    g_strAppDataPath = m_data.path() + "/";
}

void tst_ChatDialogs::monthCells_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    // The cell of day 1, which equals its weekday from Monday 1 to Sunday 7. August 2020 starts in
    // cell 6, so its 31st lands in cell 36, the first of row six.
    QTest::addColumn<int>("firstCell");
    QTest::addColumn<int>("days");
    QTest::newRow("February 2020, leap") << 2020 << 2 << 6 << 29;
    QTest::newRow("February 2100, no leap") << 2100 << 2 << 1 << 28;
    QTest::newRow("June 2020 starts on Monday") << 2020 << 6 << 1 << 30;
    QTest::newRow("March 2020 starts on Sunday") << 2020 << 3 << 7 << 31;
    QTest::newRow("August 2020 reaches row six") << 2020 << 8 << 6 << 31;
}

void tst_ChatDialogs::monthCells()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstCell);
    QFETCH(int, days);
    // Late enough that the whole of the latest month in the table, February 2100, is past;
    // otherwise cells would be disabled for lying after today and not for being blank.
    ManualClock clock(QDateTime(QDate(2118, 12, 31), QTime(12, 0)));
    Clock::install(&clock);
    dialogAccurateCalendar dialog;
    pickMonth(dialog, year, month);
    const QList<QPushButton *> grid = cells(dialog);
    for (int i = 0; i < 42; ++i) {
        // February 2020 has firstCell 6: index 4 gives day 0 and stays blank, index 5 gives 1,
        // index 33 gives 29, and index 34 gives 30, blank again because the month has 29 days.
        const int day = i + 1 - (firstCell - 1);
        const bool numbered = day >= 1 && day <= days;
        QCOMPARE(grid.at(i)->text(), numbered ? QString::number(day) : QString());
        QCOMPARE(grid.at(i)->isEnabled(), numbered);
    }
}

void tst_ChatDialogs::monthRules_data()
{
    QTest::addColumn<QDate>("date");
    // The century years cover both sides of the leap rule: 2000 divides by 400 and has a 29
    // February, 1900 and 2100 do not.
    for (const QDate &date : {QDate(2000, 2, 29), QDate(1900, 2, 28), QDate(2020, 1, 1), QDate(2023, 12, 31),
                              QDate(2100, 3, 1), QDate(2024, 2, 29), QDate(2019, 4, 30)})
        QTest::newRow(qPrintable(date.toString(Qt::ISODate))) << date;
}

void tst_ChatDialogs::monthRules()
{
    QFETCH(QDate, date);
    // QDate is the reference, so the weekday must follow Qt's numbering, Monday 1 to Sunday 7. A
    // month past December must give a length of 0.
    QCOMPARE(CalendarDays::dayOfWeek(date.year(), date.month(), date.day()), date.dayOfWeek());
    QCOMPARE(CalendarDays::daysOfMonth(date.year(), date.month()), date.daysInMonth());
    QCOMPARE(CalendarDays::daysOfMonth(date.year(), 13), 0);
}

void tst_ChatDialogs::opensOnTodayAndConfirmsAtOnce()
{
    // One second before midnight still has to count as the 17th.
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(23, 59, 59)));
    Clock::install(&clock);
    dialogAccurateCalendar dialog;
    QSignalSpy closing(&dialog, &dialogAccurateCalendar::Signal_ColseShowMask);
    QCOMPARE(dialog.findChild<QComboBox *>("CBoxYear")->currentText(), QStringLiteral("2026"));
    QCOMPARE(dialog.findChild<QComboBox *>("CBoxMonth")->currentText(), QStringLiteral("12月"));
    // December 2026 starts on a Tuesday: the 17th is cell 18.
    QPushButton *today = cells(dialog).at(17);
    // Today's cell carries this word in place of its number, so its text cannot be read as a day.
    QCOMPARE(today->text(), QStringLiteral("今"));
    QVERIFY(today->isChecked());
    QVERIFY(sendButton(dialog)->isEnabled());
    ModalCloser::clickButton("PButtonSend");
    // No day was clicked: the dialog opens with today already chosen, and confirming returns 1,
    // QDialog::Accepted. User index 0 is the entry for all users.
    QCOMPARE(dialog.exec(), 1);
    QCOMPARE(dialog.selectedDate(), QDate(2026, 12, 17));
    QCOMPARE(dialog.userIndex(), 0);
    QCOMPARE(closing.size(), 1);
}

void tst_ChatDialogs::laterDaysAreDisabled()
{
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(0, 0)));
    Clock::install(&clock);
    dialogAccurateCalendar dialog;
    const QList<QPushButton *> grid = cells(dialog);
    // The first of this month is cell 2, so here the list index equals the day: 16 is the 16th,
    // and the loop from 18 to 31 covers the days after today.
    QVERIFY(grid.at(16)->isEnabled());          // the 16th
    for (int i = 18; i < 32; ++i)               // the 18th to the 31st
        QVERIFY2(!grid.at(i)->isEnabled(), qPrintable(grid.at(i)->text()));
    // The next month, wholly later, offers nothing.
    pickMonth(dialog, 2027, 1);
    for (QPushButton *cell : cells(dialog))
        QVERIFY(!cell->isEnabled());
    QVERIFY(!sendButton(dialog)->isEnabled());
}

void tst_ChatDialogs::pickingMonthAsksForDay()
{
    ManualClock clock(QDateTime(QDate(2026, 12, 17), QTime(9, 0)));
    Clock::install(&clock);
    dialogAccurateCalendar dialog;
    QSignalSpy chosen(&dialog, &dialogAccurateCalendar::signal_DateSelected);
    pickMonth(dialog, 2020, 2);
    // Turning to another month drops the day chosen on opening, so confirming stays off until a
    // cell is clicked.
    QVERIFY(!sendButton(dialog)->isEnabled());
    cells(dialog).at(5 + 28)->click();          // 29 February
    QVERIFY(sendButton(dialog)->isEnabled());
    // last() takes the newest emission, so earlier ones do not matter.
    QCOMPARE(chosen.last().at(0).toDate(), QDate(2020, 2, 29));
    QCOMPARE(dialog.selectedDate(), QDate(2020, 2, 29));
    // Back in the current month the today cell is drawn checked, yet a day must be clicked.
    pickMonth(dialog, 2026, 12);
    QVERIFY(!sendButton(dialog)->isEnabled());
    cells(dialog).at(17)->click();
    QVERIFY(sendButton(dialog)->isEnabled());
    QCOMPARE(chosen.last().at(0).toDate(), QDate(2026, 12, 17));
    QCOMPARE(dialog.selectedDate(), QDate(2026, 12, 17));
}

void tst_ChatDialogs::everyWayOutButConfirmRejects_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("closingSignals");
    // Both buttons announce the closing once; the login elsewhere closes the dialog without that
    // signal. In all three rows exec() must return 0, QDialog::Rejected.
    QTest::newRow("×") << "PButtonClose" << 1;
    QTest::newRow("取消") << "PButtonCancel" << 1;
    QTest::newRow("login elsewhere") << "" << 0;
}

void tst_ChatDialogs::everyWayOutButConfirmRejects()
{
    QFETCH(QString, way);
    QFETCH(int, closingSignals);
    dialogAccurateCalendar dialog;
    QSignalSpy closing(&dialog, &dialogAccurateCalendar::Signal_ColseShowMask);
    // The empty name stands for no button: the slot is called from inside exec() as soon as the
    // dialog is up. The captured reference stays valid because exec() returns before the dialog
    // leaves scope.
    if (way.isEmpty())
        ModalCloser::whenShown([&dialog](QWidget *) { dialog.slot_SelfLogin(); });
    else
        ModalCloser::clickButton(way);
    QCOMPARE(dialog.exec(), 0);
    QCOMPARE(closing.size(), closingSignals);
}

void tst_ChatDialogs::membersFillTheSenderBox()
{
    DataCenter::instance()->setUserInfo(501, "王老师", "", "13800000000");
    dialogAccurateCalendar dialog;
    // Member n of this list becomes entry n + 1, after the entry for everyone. User 909090 was
    // given no name here, yet must still take an entry, or the index would no longer lead back to
    // the member.
    dialog.setUsers({{501, CourseRole::Teacher}, {909090, CourseRole::Student}});
    auto *users = dialog.findChild<QComboBox *>("CBoxUser");
    QCOMPARE(users->count(), 3);
    QCOMPARE(users->itemText(0), QStringLiteral("所有用户"));
    QCOMPARE(users->itemText(1), QStringLiteral("王老师"));
    users->setCurrentIndex(2);
    QCOMPARE(dialog.userIndex(), 2);
}

void tst_ChatDialogs::popupReportsOneClickOrNothing()
{
    QWidget page;
    page.resize(300, 200);
    page.show();
    // The popups delete themselves, and a QPointer turns null when that happens, which is what the
    // waits below look for. Both are shown together, so the untouched one shows the normal
    // lifetime.
    QPointer<WidgetCuttingSelection> clicked = new WidgetCuttingSelection(&page);
    QPointer<WidgetCuttingSelection> ignored = new WidgetCuttingSelection(&page);
    QVERIFY(!clicked->isWindow());
    QSignalSpy clickedChoice(clicked.data(), &WidgetCuttingSelection::signal_item_selected);
    QSignalSpy ignoredChoice(ignored.data(), &WidgetCuttingSelection::signal_item_selected);
    clicked->show();
    ignored->show();
    // A click shortly before the end of the popup's life.
    QTest::qWait(WidgetCuttingSelection::lifeMs - 300);
    QVERIFY(ignored && ignored->isVisible());
    clicked->findChild<QPushButton *>("pushButtonHide")->click();
    QCOMPARE(clickedChoice.size(), 1);
    QCOMPARE(clickedChoice.first().at(0).toInt(), 1);
    // The click hides the popup at once but the object lives on for a while; its deletion is
    // waited for separately.
    QVERIFY(clicked && clicked->isHidden());
    QTRY_VERIFY(!clicked);
    QTRY_VERIFY_WITH_TIMEOUT(!ignored, 2000);
    // Counted again after the deletion: the end of the popup's life must not report a second
    // choice after the click.
    QCOMPARE(clickedChoice.size(), 1);
    QCOMPARE(ignoredChoice.size(), 0);
}

void tst_ChatDialogs::selectRowReportsOnlyClicks()
{
    WidgetSelectUser row;
    row.setUser("", "小红", "", 77);
    QSignalSpy switched(&row, &WidgetSelectUser::checkedSwitch);
    // Checking a row from code must stay silent; the two signals counted below come from the two
    // clicks, which uncheck the box and check it again.
    row.setChecked(true);
    QVERIFY(row.isChecked());
    QCOMPARE(switched.size(), 0);
    auto *box = row.findChild<QCheckBox *>("checkBox");
    box->click();
    QVERIFY(!row.isChecked());
    box->click();
    QVERIFY(row.isChecked());
    QCOMPARE(switched.size(), 2);
    QCOMPARE(row.userId(), 77);
    QCOMPARE(row.phone(), QString());
    QCOMPARE(row.findChild<QLabel *>("labelName")->text(), QStringLiteral("小红"));
}

void tst_ChatDialogs::memberRowShowsUser()
{
    QPixmap head(30, 30);
    head.fill(Qt::red);
    // Cached under the very path given to setUser(), so the picture is there to be read straight
    // after that call, without a wait for a download.
    DataCenter::instance()->cacheImage("/head/88.png", head);
    WidgetCourseChatMemberItem row;
    row.setUser(88, "/head/88.png", "<b>小刚</b>", "13900000000");
    QCOMPARE(row.userId(), 88);
    QCOMPARE(row.findChild<QLabel *>("labelName")->text(), QStringLiteral("<b>小刚</b>"));
    // text() returns the tags in either format, so the format is checked as well: as plain text
    // the label draws them literally and a name cannot style itself.
    QCOMPARE(row.findChild<QLabel *>("labelName")->textFormat(), Qt::PlainText);
    QCOMPARE(row.findChild<QLabel *>("labelPhone")->text(), QStringLiteral("13900000000"));
    const QImage shown = row.findChild<QLabel *>("labelImage")->pixmap(Qt::ReturnByValue).toImage();
    QCOMPARE(shown.size(), QSize(30, 30));
    QCOMPARE(shown.pixelColor(15, 15), QColor(Qt::red));
}

KUVO_TEST_MAIN(tst_ChatDialogs)
#include "tst_ChatDialogs.moc"
