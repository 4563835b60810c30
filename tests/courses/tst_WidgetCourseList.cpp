/*
 * Exercises the course list, a single row and the edit dialog, each made directly on the stack and
 * driven through child widgets found by name. Changing a filter sends one list request, and its
 * reply rebuilds a table of row widgets; the tests poll that table and compare the recorded
 * requests with exact parameters. The simulator and the DataCenter cache outlive a single test, so
 * each test resets the world first and adds the cache entries it checks. Dialogs opened by a click
 * block it, so what is to happen inside them is registered beforehand.
 */
#include "CoursesWorld.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "courses/CourseForm.h"
#include "courses/DialogModifyClassInfo.h"
#include "courses/WidgetCourseList.h"
#include "courses/WidgetCourseListItem.h"
#include "courses/WidgetPosterCut.h"

#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

// QFETCH and addColumn pass values through Qt's meta-type system, so a type used as a table column
// has to be declared to it.
Q_DECLARE_METATYPE(FakeReply)

// The my-course list and its rows against the simulator: which courses each filter
// lists, the buttons each row offers, editing and deleting a course, and a row that
// outlives the rebuild that drops it while its dialog runs.
class tst_WidgetCourseList : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void filtersListCourses_data();
    void filtersListCourses();
    void reloadListsEverythingButKeepsFilters();
    void lateReplyIsDropped();
    void failedListKeepsTheTable_data();
    void failedListKeepsTheTable();
    void rowButtons_data();
    void rowButtons();
    void rowShowsWholeDateRange();
    void editUpdatesRowAndCache();
    void failedEditKeepsRecord();
    void closingWhileSavingDropsTheChange_data();
    void closingWhileSavingDropsTheChange();
    void deletion_data();
    void deletion();
    void rowOutlivesRebuildWhileItsDialogRuns();

private:
    // The ciIds of the rows, by row then column.
    static QList<int> shownCourses(const QTableWidget *table);
    QByteArray poster(int width, int height) const;

    // One world for the whole class. A reset chooses the user who is logged in, and with a second
    // argument also the time of day.
    CoursesWorld m_world;
};

void tst_WidgetCourseList::initTestCase()
{
    // A failure here makes QTest skip the remaining tests, which could do nothing without the
    // simulator.
    QVERIFY(m_world.isReady());
}

QList<int> tst_WidgetCourseList::shownCourses(const QTableWidget *table)
{
    QList<int> ids;
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            // A cell without a widget gives null, which qobject_cast passes on, so the empty
            // second cell after an odd number of courses is skipped.
            if (auto *item = qobject_cast<WidgetCourseListItem *>(table->cellWidget(row, column)))
                ids << item->course().ciId;
        }
    }
    return ids;
}

// Makes a one-coloured PNG in memory, so cover tests need no picture files. The caller stores the
// bytes in the simulator under the path that the course record names.
QByteArray tst_WidgetCourseList::poster(int width, int height) const
{
    QImage picture(width, height, QImage::Format_RGB32);
    // A new QImage has undefined contents until it is filled.
    picture.fill(Qt::darkCyan);
    QByteArray png;
    // The buffer writes into the byte array it is given, and it must be open for writing before
    // the picture can be saved to it.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

void tst_WidgetCourseList::filtersListCourses_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("type");
    // The choice 全部 sends no parameter at all, so the first row expects none. Otherwise the type
    // is 1 for taught and 2 for attended, and the status 1 for not started and 2 for in progress.
    QTest::addColumn<QJsonObject>("filters");   // the filter parameters sent
    QTest::addColumn<QList<int>>("courses");
    // 孙同学 (1011) teaches 2003 and attends 2004; both start after the simulator's today.
    QTest::newRow("all") << 1011 << "全部" << "全部" << QJsonObject() << QList<int>{2003, 2004};
    QTest::newRow("taught") << 1011 << "全部" << "教师课程" << QJsonObject{{"type", "1"}} << QList<int>{2003};
    QTest::newRow("attended") << 1011 << "全部" << "学生课程" << QJsonObject{{"type", "2"}} << QList<int>{2004};
    QTest::newRow("not started") << 1011 << "未开始" << "全部" << QJsonObject{{"status", "1"}}
                                 << QList<int>{2003, 2004};
    // Empty because the attended course has not started yet. It also covers both filters sent
    // together.
    QTest::newRow("in progress, attended") << 1011 << "进行中" << "学生课程"
                                           << QJsonObject{{"type", "2"}, {"status", "2"}} << QList<int>();
    // User 1003 finds course 2001 under the student filter: an assistant's course counts as
    // attended, not as taught.
    QTest::newRow("the assistant's course") << 1003 << "全部" << "学生课程" << QJsonObject{{"type", "2"}}
                                            << QList<int>{2001};
}

void tst_WidgetCourseList::filtersListCourses()
{
    QFETCH(int, userId);
    QFETCH(QString, status);
    QFETCH(QString, type);
    QFETCH(QJsonObject, filters);
    QFETCH(QList<int>, courses);
    m_world.reset(userId);
    WidgetCourseList list;
    auto *table = list.findChild<QTableWidget *>("tableWidget");
    list.setFilter(status, type);
    // Two courses share a table row, so n courses need (n + 1) / 2 rows: 0, 1 and 2 courses give
    // 0, 1 and 1. The request count belongs to the condition because a new table is empty anyway
    // and would match an empty result before the list was asked for.
    QTRY_VERIFY(m_world.requests("course", "queryMyCourseList").size() == 1
                && table->rowCount() == (courses.size() + 1) / 2 && shownCourses(table) == courses);
    QJsonObject expected{{"uiId", QString::number(userId)}, {"page", "1"}, {"rows", "8"},
                         {"cjuType", "1,3,4"}, {"ciType", "1,2"}};
    for (auto filter = filters.begin(); filter != filters.end(); ++filter)
        expected.insert(filter.key(), filter.value());
    // The whole object is compared, so a filter parameter sent although its box says 全部 would fail
    // just as a missing one would.
    QCOMPARE(m_world.requests("course", "queryMyCourseList").constLast(), expected);
    QCOMPARE(list.findChild<QWidget *>("widgetPageNumber")->isHidden(), courses.isEmpty());
}

void tst_WidgetCourseList::reloadListsEverythingButKeepsFilters()
{
    m_world.reset(1011);
    WidgetCourseList list;
    auto *table = list.findChild<QTableWidget *>("tableWidget");
    // Called twice on purpose: the second call must send nothing, which the count of one below
    // confirms.
    list.loadOnce();
    list.loadOnce();
    QTRY_COMPARE(shownCourses(table), (QList<int>{2003, 2004}));
    QCOMPARE(m_world.requests("course", "queryMyCourseList").size(), 1);
    list.setFilter("未开始", "教师课程");
    QTRY_COMPARE(shownCourses(table), QList<int>{2003});
    // A course made meanwhile: the reload lists every course, the next page change
    // filters again.
    list.reload();
    QTRY_COMPARE(shownCourses(table), (QList<int>{2003, 2004}));
    QVERIFY(!m_world.requests("course", "queryMyCourseList").constLast().contains("type"));
    // There is only one page, so going forward asks for page 1 again. The click is used for the
    // request it sends, which shows that the filters set before the reload are still remembered.
    list.findChild<QPushButton *>("pushButton_NextPage")->click();
    // Four in all: the first load, the filter, the reload and the page button.
    QTRY_COMPARE(m_world.requests("course", "queryMyCourseList").size(), 4);
    const QJsonObject again = m_world.requests("course", "queryMyCourseList").constLast();
    QCOMPARE(again.value("page").toString(), QString("1"));
    QCOMPARE(again.value("type").toString(), QString("1"));
    QCOMPARE(again.value("status").toString(), QString("1"));
}

void tst_WidgetCourseList::lateReplyIsDropped()
{
    m_world.reset(1011);
    WidgetCourseList list;
    // The first request's answer comes after the second's.
    m_world.sim.platform.script("rms", "course", "queryMyCourseList",
                                FakeReply::json(FakePlatform::okReply(QJsonObject{
                                                    {"rows", QJsonArray{QJsonObject{{"ciId", 9999}, {"ciName", "旧"}}}},
                                                    {"totalPages", 1}}))
                                    .delayed(300));
    list.setFilter("全部", "全部");
    // The first request must have reached the simulator before the second is sent. Otherwise the
    // second could take the delayed reply and the order under test would be reversed.
    QTRY_COMPARE(m_world.requests("course", "queryMyCourseList").size(), 1);
    list.setFilter("全部", "学生课程");
    auto *table = list.findChild<QTableWidget *>("tableWidget");
    QTRY_COMPARE(shownCourses(table), QList<int>{2004});
    // Longer than the delay of 300 ms, so the old reply has had its time. If it were accepted,
    // course 9999 would replace 2004 in the table.
    QTest::qWait(400);
    QCOMPARE(shownCourses(table), QList<int>{2004});
}

void tst_WidgetCourseList::failedListKeepsTheTable_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    // Without a usable answer the list shows its own network message; a refusal shows the server's
    // text unchanged.
    QTest::newRow("no answer") << FakeReply::status(503) << "网络异常，请求失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("服务繁忙")) << "服务繁忙";
}

void tst_WidgetCourseList::failedListKeepsTheTable()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    m_world.reset(1011);
    WidgetCourseList list;
    list.setFilter("全部", "全部");
    auto *table = list.findChild<QTableWidget *>("tableWidget");
    QTRY_COMPARE(shownCourses(table), (QList<int>{2003, 2004}));
    // Set only after the first list has arrived, so the failure meets a filled table. Course 2003
    // does not fit the new filter, and its row still being there shows that nothing was rebuilt.
    m_world.sim.platform.script("rms", "course", "queryMyCourseList", reply);
    NoticeRecorder notices;
    list.setFilter("全部", "学生课程");
    QTRY_COMPARE(notices.texts(), QStringList{notice});
    QCOMPARE(shownCourses(table), (QList<int>{2003, 2004}));
}

void tst_WidgetCourseList::rowButtons_data()
{
    QTest::addColumn<int>("userId");
    QTest::addColumn<int>("progress");
    QTest::addColumn<QString>("end");
    QTest::addColumn<int>("students");
    QTest::addColumn<int>("ccId");
    QTest::addColumn<int>("isCheck");
    QTest::addColumn<QTime>("now");
    // Whether the edit and delete buttons show. In these rows only the teacher gets them, and only
    // if the course has no students, its end date has passed or its progress is 3.
    QTest::addColumn<bool>("canChange");
    QTest::addColumn<QString>("clock");   // empty: hidden
    // Today is 2026-03-18; course 2001's check-in window is 08:00 to 22:00.
    QTest::newRow("teacher, running, students") << 1001 << 2 << "2026-03-19 00:00:00" << 5 << 501 << 0
                                                << QTime(12, 0) << false << "";
    // The same running course as in the row above but with no students, which alone makes it
    // changeable.
    QTest::newRow("teacher, no students") << 1001 << 2 << "2026-03-19 00:00:00" << 0 << 501 << 0 << QTime(12, 0)
                                          << true << "";
    // Five students and still running by its progress, but the end date is the day before today.
    QTest::newRow("teacher, end date passed") << 1001 << 2 << "2026-03-17 00:00:00" << 5 << 501 << 0
                                              << QTime(12, 0) << true << "";
    // The opposite of the row above: the end date is far ahead, and the progress alone marks the
    // course as over.
    QTest::newRow("teacher, ended") << 1001 << 3 << "2027-01-31 00:00:00" << 5 << 501 << 0 << QTime(12, 0) << true
                                    << "";
    // Ended, past its date and without students: a teacher could change it, but this user is not
    // the teacher. The negative ccId stands for a course without check-in, so the clock button
    // stays hidden as well.
    QTest::newRow("student, no check-in") << 1002 << 3 << "2026-03-17 00:00:00" << 0 << -1 << 0 << QTime(12, 0)
                                          << false << "";
    QTest::newRow("student, to check in") << 1002 << 2 << "2027-01-31 00:00:00" << 5 << 501 << 0 << QTime(12, 0)
                                          << false << "打卡";
    // Differs from the row above only in isCheck, which changes the text of the button but does
    // not hide it.
    QTest::newRow("student, checked in") << 1002 << 2 << "2027-01-31 00:00:00" << 5 << 501 << 1 << QTime(12, 0)
                                         << false << "已打";
    // One minute after the window closes at 22:00, with everything else as in the row that may
    // check in.
    QTest::newRow("student, outside the window") << 1002 << 2 << "2027-01-31 00:00:00" << 5 << 501 << 0
                                                 << QTime(22, 1) << false << "";
}

void tst_WidgetCourseList::rowButtons()
{
    QFETCH(int, userId);
    QFETCH(int, progress);
    QFETCH(QString, end);
    QFETCH(int, students);
    QFETCH(int, ccId);
    QFETCH(int, isCheck);
    QFETCH(QTime, now);
    QFETCH(bool, canChange);
    QFETCH(QString, clock);
    // The time of day belongs to the reset, because the row compares it with the check-in window
    // when it decides about the clock button.
    m_world.reset(userId, now);
    // Starts from a complete record and replaces only the fields that decide about the buttons.
    // The course id stays 2001, whose window the simulator knows.
    CourseRecord record = CoursesWorld::course2001();
    record.courseDoitStatus = progress;
    record.ciEndTime = end;
    record.studentTotal = students;
    record.ccId = ccId;
    record.isCheck = isCheck;
    WidgetCourseListItem row;
    row.setCourseInfo(record);
    // The row asks for the check-in window only if the user is not the teacher and the course has
    // a check-in. For the other cases the test expects no request at all.
    const bool asksWindow = userId != 1001 && ccId >= 0;
    QTRY_COMPARE(m_world.requests("courseCheckin", "queryClockRecord").size(), asksWindow ? 1 : 0);
    auto *button = row.findChild<QPushButton *>("pushButtonClock");
    // Polled, since for a student the button can appear only after the window has been answered.
    QTRY_COMPARE(button->isHidden(), clock.isEmpty());
    QCOMPARE(row.findChild<QPushButton *>("pushButtonEditCourse")->isHidden(), !canChange);
    QCOMPARE(row.findChild<QPushButton *>("pushButtonDeleteCourse")->isHidden(), !canChange);
    // Entering the classroom and the questions is offered in all the cases of this table, whatever
    // the role or the progress.
    QVERIFY(!row.findChild<QPushButton *>("pushButtonEnterClassroom")->isHidden());
    QVERIFY(!row.findChild<QPushButton *>("pushButtonEnterQuestion")->isHidden());
    if (!clock.isEmpty())
        QCOMPARE(button->text(), clock);
}

// A course that runs over a new year, in the row's own font.
void tst_WidgetCourseList::rowShowsWholeDateRange()
{
    m_world.reset(1001);
    WidgetCourseListItem row;
    row.setCourseInfo(CoursesWorld::course2001());
    auto *dates = row.findChild<QLabel *>("labelValidDate");
    // The label text is complete even when the label is too narrow to show it, so the two checks
    // below look at the space it takes on screen.
    QCOMPARE(dates->text(), QString("2026.12.01-2027.01.31"));
    QCOMPARE(CoursesWorld::cutOff(dates), QString());
    QVERIFY(dates->geometry().right() < row.width());
}

void tst_WidgetCourseList::editUpdatesRowAndCache()
{
    m_world.reset(1001);
    // The file and the path in the course data have to exist before the list is loaded, because
    // the dialog fetches its cover from the record of the row.
    m_world.sim.platform.storeFile("/covers/2001.png", poster(400, 240));
    m_world.sim.data.updateCourse(2001, {{"ciCoverImg", "/covers/2001.png"}});
    // Puts the old name into the cache without a cover, so the checks at the end can tell that the
    // edit changed the entry and did not merely find it.
    DataCenter::instance()->addCourse(2001, "初二数学提高班", "", 1001, "王老师");
    WidgetCourseList list;
    list.setFilter("全部", "教师课程");
    auto *table = list.findChild<QTableWidget *>("tableWidget");
    QTRY_COMPARE(shownCourses(table), (QList<int>{2001, 2002}));
    auto *row = qobject_cast<WidgetCourseListItem *>(table->cellWidget(0, 0));
    QSignalSpy masks(row, &WidgetCourseListItem::signal_SubMark);
    // Registered before the edit button is clicked, because that click comes back only when the
    // dialog has closed.
    ModalCloser::whenShown([](QWidget *dialog) {
        // The stored cover comes into the previews before Save can pass its checks.
        auto *large = dialog->findChild<QLabel *>("Label450270");
        QVERIFY(QTest::qWaitFor([large] { return !large->pixmap(Qt::ReturnByValue).isNull(); }, 5000));
        dialog->findChild<QLineEdit *>("LEditCName")->setText("初二数学冲刺班");
        dialog->findChild<QDoubleSpinBox *>("DSBoxCPrice")->setValue(12.5);
        QTest::mouseClick(dialog->findChild<QPushButton *>("PButtonOk"), Qt::LeftButton);
    });
    QTest::mouseClick(row->findChild<QPushButton *>("pushButtonEditCourse"), Qt::LeftButton);
    // One run of the dialog sends the mask signal exactly twice.
    QCOMPARE(masks.size(), 2);
    QCOMPARE(row->findChild<QLabel *>("labelCourseName")->text(), QString("初二数学冲刺班"));
    QCOMPARE(row->course().ciPrice, 12.5);
    // An edit goes through the same method as a deletion and carries the same flag 2 and the
    // course id; the deletion differs in its ciStatus of 0.
    const QJsonObject update = m_world.requests("course", "saveOrUpdate").constLast();
    QCOMPARE(update.value("flag").toString(), QString("2"));
    QCOMPARE(update.value("ciId").toString(), QString("2001"));
    QCOMPARE(update.value("tiId").toString(), QString("1001"));
    // The price travels as text with two decimals, so 12.5 becomes 12.50, while the record of the
    // row holds the plain number.
    QCOMPARE(update.value("ciPrice").toString(), QString("12.50"));
    // Saving uploads a fresh snapshot: the cover is the new upload.
    QVERIFY(update.value("ciCoverImg").toString() != "/covers/2001.png");
    // The record must take over the path that was sent, not the one it was loaded with. The cache
    // is compared with the row below, so all three places agree.
    QCOMPARE(row->course().ciCoverImg, update.value("ciCoverImg").toString());
    const CourseEntry *cached = DataCenter::instance()->courseEntry(2001);
    QVERIFY(cached);
    QCOMPARE(cached->ciName, QString("初二数学冲刺班"));
    QCOMPARE(cached->ciCoverImg, row->course().ciCoverImg);
    QCOMPARE(m_world.sim.data.course(2001).value("ciName").toString(), QString("初二数学冲刺班"));
}

void tst_WidgetCourseList::failedEditKeepsRecord()
{
    m_world.reset(1001);
    m_world.sim.platform.storeFile("/covers/2002.png", poster(330, 170));
    m_world.sim.data.updateCourse(2002, {{"ciCoverImg", "/covers/2002.png"}});
    // An answer that is no JSON: the update counts as failed.
    m_world.sim.platform.script("rms", "course", "saveOrUpdate", FakeReply::raw("<html>502</html>"));
    // Borrows the record of 2001 and turns it into 2002 with a begin date before today,
    // 2026-03-18. The dialog is used directly, so no list or row is involved.
    CourseRecord record = CoursesWorld::course2001();
    record.ciId = 2002;
    record.ciCoverImg = "/covers/2002.png";
    record.ciBeginTime = "2026-03-01 00:00:00";
    record.ciEndTime = "2026-06-30 00:00:00";
    DialogModifyClassInfo dialog(record);
    dialog.show();
    auto *large = dialog.findChild<QLabel *>("Label450270");
    // Saving needs the cover in its preview. A click before it had loaded would test the form's
    // checks and not the failed update.
    QTRY_VERIFY(!large->pixmap(Qt::ReturnByValue).isNull());
    // A course that began before today keeps its begin date.
    QCOMPARE(dialog.findChild<QDateEdit *>("DEditBegin")->date(), QDate(2026, 3, 1));
    NoticeRecorder notices;
    auto *save = dialog.findChild<QPushButton *>("PButtonOk");
    QTest::mouseClick(save, Qt::LeftButton);
    // Read straight after the click, while the save is still on its way: a disabled button keeps a
    // second click from sending the course twice.
    QVERIFY(!save->isEnabled());
    QTRY_COMPARE(notices.texts(), QStringList{"网络异常，修改课程失败！"});
    // Enabled again after the failure, so the user can try once more in the same dialog.
    QVERIFY(save->isEnabled());
    QCOMPARE(dialog.courseValues().ciName, record.ciName);
    // The update was sent, so this save got past its upload, and still the record keeps its former
    // cover path. A new path may be taken over only once the update has succeeded.
    QCOMPARE(dialog.courseValues().ciCoverImg, record.ciCoverImg);
    // Only the date part is sent: the record's 2026-03-01 00:00:00 becomes 2026-03-01.
    QCOMPARE(m_world.requests("course", "saveOrUpdate").constLast().value("ciBeginTime").toString(),
             QString("2026-03-01"));
}

void tst_WidgetCourseList::closingWhileSavingDropsTheChange_data()
{
    // Either the object name of a button or one of the words escape and login, which the test
    // turns into a key press and a slot call.
    QTest::addColumn<QString>("wayOut");
    QTest::newRow("×") << "PButtonClose";
    QTest::newRow("取消") << "PButtonCancel";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("login elsewhere") << "login";
}

// The way out comes while the poster upload is on its way (no event has run since Save):
// the dialog ends at once, rejected, and the upload's late success posts no update.
void tst_WidgetCourseList::closingWhileSavingDropsTheChange()
{
    QFETCH(QString, wayOut);
    m_world.reset(1001);
    m_world.sim.platform.storeFile("/covers/2002.png", poster(330, 170));
    CourseRecord record = CoursesWorld::course2001();
    record.ciId = 2002;
    record.ciCoverImg = "/covers/2002.png";
    DialogModifyClassInfo dialog(record);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    QTRY_VERIFY(!dialog.findChild<QLabel *>("Label450270")->pixmap(Qt::ReturnByValue).isNull());
    // Clears what earlier saves left in the snapshot folder, so the single file counted at the end
    // can only come from this one.
    QDir(CourseForm::snapshotFolder()).removeRecursively();
    auto *save = dialog.findChild<QPushButton *>("PButtonOk");
    QTest::mouseClick(save, Qt::LeftButton);
    QVERIFY(!save->isEnabled());
    if (wayOut == "escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else if (wayOut == "login")
        dialog.slot_SelfLogin();
    else
        QTest::mouseClick(dialog.findChild<QPushButton *>(wayOut), Qt::LeftButton);
    // Checked without waiting, because the dialog has to end at once and not when the upload
    // answers. Exactly one signal also rules out a second end by the late reply.
    QCOMPARE(finished.size(), 1);
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
    QVERIFY(save->isEnabled());
    // The upload answers; its snapshot stays for the login window's end.
    QTRY_VERIFY(!m_world.requests("upload", "POST").isEmpty());
    // An update that followed the upload would need time to arrive. The round trip gives it that
    // time, so the count of zero below means something.
    QVERIFY(m_world.roundTrip());
    QCOMPARE(QDir(CourseForm::snapshotFolder()).entryList(QDir::Files).size(), 1);
    QCOMPARE(m_world.requests("course", "saveOrUpdate").size(), 0);
    QCOMPARE(dialog.courseValues().ciName, record.ciName);
}

void tst_WidgetCourseList::deletion_data()
{
    // False leaves the request to the simulator, which really deletes the course; the empty reply
    // in that row is never scripted.
    QTest::addColumn<bool>("isScripted");
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");   // empty: deleted
    QTest::newRow("deleted: the list reloads") << false << FakeReply() << "";
    QTest::newRow("no answer: the course stays") << true << FakeReply::status(502) << "网络异常，创建课程失败！";
    QTest::newRow("refused: the course stays") << true << FakeReply::json(FakePlatform::errorReply("课程已有学员"))
                                               << "课程已有学员";
}

void tst_WidgetCourseList::deletion()
{
    QFETCH(bool, isScripted);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    m_world.reset(1001);
    if (isScripted)
        m_world.sim.platform.script("rms", "course", "saveOrUpdate", reply);
    // The cache entry is the second thing a deletion has to remove, and one that a failed deletion
    // has to leave alone.
    DataCenter::instance()->addCourse(2002, "几何入门", "", 1001, "王老师");
    WidgetCourseList list;
    // As the home window does: a deletion reloads with the filters.
    connect(&list, &WidgetCourseList::signal_update_calendar, &list, [&list] { list.setFilter("全部", "全部"); });
    list.setFilter("全部", "全部");
    auto *table = list.findChild<QTableWidget *>("tableWidget");
    QTRY_COMPARE(shownCourses(table), (QList<int>{2001, 2002}));
    // Remembered so that the failing cases can show that no further list was asked for.
    const int listed = m_world.requests("course", "queryMyCourseList").size();
    NoticeRecorder notices;
    // The delete button asks first. Answering yes in advance lets the click go through without a
    // person.
    notices.acceptConfirmations(true);
    QTest::mouseClick(table->cellWidget(0, 1)->findChild<QPushButton *>("pushButtonDeleteCourse"), Qt::LeftButton);
    QTRY_COMPARE(m_world.requests("course", "saveOrUpdate").size(), 1);
    // A deletion is an update that sets ciStatus to 0, with only the flag and the course id beside
    // it. No other field of the course is sent.
    QCOMPARE(m_world.requests("course", "saveOrUpdate").constFirst(),
             (QJsonObject{{"ciStatus", "0"}, {"flag", "2"}, {"ciId", "2002"}}));
    if (notice.isEmpty()) {
        // The row is gone because the signal connected above made the list load again, not because
        // the table removed it by itself.
        QTRY_COMPARE(shownCourses(table), QList<int>{2001});
        QVERIFY(!DataCenter::instance()->courseEntry(2002));
        return;
    }
    QTRY_COMPARE(notices.last(), notice);
    // Leaves time for a reload that must not happen, before the table and the request count are
    // compared with what they were.
    QVERIFY(m_world.roundTrip());
    QCOMPARE(shownCourses(table), (QList<int>{2001, 2002}));
    QVERIFY(DataCenter::instance()->courseEntry(2002));
    QCOMPARE(m_world.requests("course", "queryMyCourseList").size(), listed);
}

void tst_WidgetCourseList::rowOutlivesRebuildWhileItsDialogRuns()
{
    m_world.reset(1001);
    WidgetCourseList list;
    list.setFilter("全部", "全部");
    auto *table = list.findChild<QTableWidget *>("tableWidget");
    QTRY_COMPARE(shownCourses(table), (QList<int>{2001, 2002}));
    // Tells later whether the row still exists: the pointer becomes null when the widget is
    // destroyed, where a plain pointer would dangle.
    QPointer<QWidget> row = table->cellWidget(0, 1);
    QVERIFY(row);
    bool wasAlive = false;
    ModalCloser::whenShown([&](QWidget *dialog) {
        // A list reply while the row's edit dialog is open rebuilds the table.
        const int asked = m_world.requests("course", "queryMyCourseList").size();
        list.reload();
        QTRY_COMPARE(m_world.requests("course", "queryMyCourseList").size(), asked + 1);
        // Waits until another widget sits in the same cell. Only then has the table been rebuilt,
        // and only then does the old row being alive prove anything.
        QTRY_VERIFY(table->cellWidget(0, 1) && table->cellWidget(0, 1) != row);
        // Taken while the dialog is still open. The old row must be out of the table and hidden,
        // but not destroyed, because its click handler has yet to return.
        wasAlive = !row.isNull() && row->isHidden() && table->cellWidget(0, 1) != row;
        qobject_cast<QDialog *>(dialog)->reject();
    });
    QTest::mouseClick(row->findChild<QPushButton *>("pushButtonEditCourse"), Qt::LeftButton);
    QVERIFY(wasAlive);
    // Once the dialog has returned nothing needs the old row, and it must go. The check is polled
    // because the deletion may come later than the return of the click.
    QTRY_VERIFY(row.isNull());
    QCOMPARE(shownCourses(table), (QList<int>{2001, 2002}));
}

KUVO_TEST_MAIN(tst_WidgetCourseList)
#include "tst_WidgetCourseList.moc"
