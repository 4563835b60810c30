#include "CoursesWorld.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "classroom/ClassroomEntrance.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "courses/DialogSelectLesson.h"
#include "courses/widgetcalendarcourseitem.h"

#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>

Q_DECLARE_METATYPE(FakeReply)

// The class entry of a course widget, run by the calendar card of course 2001 (taught by
// 1001): the lesson request, the lessons that remain, the teacher's choice, and the
// hand-over to the classroom entrance. The platform refuses the join itself, so no
// classroom opens and the entry ends with its notice.
class tst_ClassEntry : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void entry_data();
    void entry();
    void choiceListsNoRowCurrent();

private:
    CoursesWorld m_world;
};

namespace {

const QString kJoinRefused = QStringLiteral("教室暂未开放");

QJsonObject lesson(int cpiId, const QString &name, int isFreeze = 0)
{
    return QJsonObject{{"cpiId", cpiId}, {"cpiName", name}, {"cpiBeginTime", "2026-03-18 19:00:00"},
                       {"cpiEndTime", "2026-03-18 20:00:00"}, {"isFreeze", isFreeze}, {"ciId", 2001}};
}

FakeReply lessons(const QJsonArray &body)
{
    return FakeReply::json(FakePlatform::okReply(body));
}

} // namespace

void tst_ClassEntry::initTestCase()
{
    QVERIFY(m_world.isReady());
}

void tst_ClassEntry::entry_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<int>("userId");
    QTest::addColumn<QString>("choice");          // what the teacher does in the dialog
    QTest::addColumn<QStringList>("rows");        // the dialog's rows; none: no dialog
    QTest::addColumn<QString>("notice");
    QTest::addColumn<int>("enteredLesson");       // -1: nothing handed over

    const QJsonArray twoOfThree{lesson(3001, "因式分解"), lesson(3009, "冻结的课", 1), lesson(3002, "分式")};
    const QStringList twoRows{"第1节课--因式分解", "第2节课--分式"};
    QTest::newRow("no reply") << FakeReply::status(502) << 1002 << "" << QStringList() << "网络异常，请求失败！" << -1;
    QTest::newRow("platform's msg") << FakeReply::json(FakePlatform::errorReply("课程不存在")) << 1002 << ""
                                    << QStringList() << "课程不存在" << -1;
    QTest::newRow("no lesson") << lessons({}) << 1002 << "" << QStringList() << "该课程无课节信息，无法进入教室！" << -1;
    QTest::newRow("all frozen") << lessons({lesson(3001, "一", 1), lesson(3002, "二", 1)}) << 1001 << ""
                                << QStringList() << "该课程无课节信息，无法进入教室！" << -1;
    // Only one usable lesson: the teacher enters it without a choice.
    QTest::newRow("teacher, one usable") << lessons({lesson(3009, "冻结的课", 1), lesson(3002, "分式")}) << 1001 << ""
                                         << QStringList() << kJoinRefused << 3002;
    // Numbered without the frozen one's gap; the second row enters the third lesson.
    QTest::newRow("teacher chooses") << lessons(twoOfThree) << 1001 << "second row" << twoRows << kJoinRefused
                                     << 3002;
    QTest::newRow("teacher cancels") << lessons(twoOfThree) << 1001 << "close" << twoRows << "" << -1;
    QTest::newRow("login elsewhere during the choice") << lessons(twoOfThree) << 1001 << "login elsewhere" << twoRows
                                                       << "" << -1;
    QTest::newRow("student takes the first") << lessons(twoOfThree) << 1002 << "" << QStringList() << kJoinRefused
                                             << 3001;
    // An assistant is not the teacher.
    QTest::newRow("assistant takes the first") << lessons(twoOfThree) << 1003 << "" << QStringList() << kJoinRefused
                                               << 3001;
    QTest::newRow("lesson id as text") << lessons({QJsonObject{{"cpiId", "3002"}, {"cpiName", "分式"}}}) << 1002 << ""
                                       << QStringList() << kJoinRefused << 3002;
}

void tst_ClassEntry::entry()
{
    QFETCH(FakeReply, reply);
    QFETCH(int, userId);
    QFETCH(QString, choice);
    QFETCH(QStringList, rows);
    QFETCH(QString, notice);
    QFETCH(int, enteredLesson);

    m_world.reset(userId);
    m_world.sim.platform.script("rms", "coursePeroid", "queryCpiListByCiId", reply);
    // Late enough to see the button stay disabled between the hand-over and the join's end.
    m_world.sim.platform.script("rms", "course", "joinClass",
                                FakeReply::json(FakePlatform::errorReply(kJoinRefused)).delayed(300));
    CourseRecord record = CoursesWorld::course2001();
    record.ccId = -1;
    widgetcalendarcourseitem card;
    card.setCourse(record);
    auto *enter = card.findChild<QPushButton *>("pushButtonEnterClassroom");
    QSignalSpy masks(&card, &widgetcalendarcourseitem::signal_SubMark);

    QStringList shownRows;
    if (!rows.isEmpty()) {
        ModalCloser::whenShown([&](QWidget *modal) {
            auto *dialog = qobject_cast<DialogSelectLesson *>(modal);
            QVERIFY(dialog);
            for (QLabel *label : dialog->findChildren<QLabel *>("labelName"))
                shownRows << label->text();
            if (choice == "second row")
                dialog->findChild<QListWidget *>("listWidget")->setCurrentRow(1);
            else if (choice == "close")
                QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonClose"), Qt::LeftButton);
            else
                emit g_pForOneLogin->signal_SelfLogin();
        });
    }
    NoticeRecorder notices;
    QTest::mouseClick(enter, Qt::LeftButton);
    QVERIFY(!enter->isEnabled());
    QTest::mouseClick(enter, Qt::LeftButton);   // ignored while the entry runs
    // The entrance belongs to the application, not to the card: it must outlive the
    // card's classroom. Its lesson is set before its join request goes out.
    int joinedLesson = -1;
    if (enteredLesson != -1) {
        QTRY_VERIFY(qApp->findChild<ClassroomEntrance *>());
        QVERIFY(!card.findChild<ClassroomEntrance *>());
        joinedLesson = qApp->findChild<ClassroomEntrance *>()->joinInfo().cpiId;
        QVERIFY(!enter->isEnabled());
    }
    QTRY_VERIFY(enter->isEnabled());

    QCOMPARE(m_world.requests("coursePeroid", "queryCpiListByCiId").size(), 1);
    QCOMPARE(m_world.requests("coursePeroid", "queryCpiListByCiId").first().value("ciId").toString(), QString("2001"));
    QCOMPARE(shownRows, rows);
    QCOMPARE(notices.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
    QCOMPARE(joinedLesson, enteredLesson);
    QCOMPARE(m_world.requests("course", "joinClass").size(), enteredLesson != -1 ? 1 : 0);
    const QList<QVariant> expectedMasks = rows.isEmpty() ? QList<QVariant>() : QList<QVariant>{true, false};
    QList<QVariant> shownMasks;
    for (const QList<QVariant> &signal : masks)
        shownMasks << signal.first();
    QCOMPARE(shownMasks, expectedMasks);
}

// Showing the choice makes no row current by itself, which would choose it.
void tst_ClassEntry::choiceListsNoRowCurrent()
{
    DialogSelectLesson dialog;
    CoursePeriodInfo first;
    first.cpiName = "一";
    CoursePeriodInfo second;
    second.cpiName = "二";
    dialog.setLessons({first, second});
    dialog.show();
    auto *list = dialog.findChild<QListWidget *>("listWidget");
    // The list getting focus by the keyboard, as it does when the user tabs to it.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(list, &focusIn);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), 0);
    QTest::keyClick(list, Qt::Key_Down);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.currentRow(), 0);
}

KUVO_TEST_MAIN(tst_ClassEntry)
#include "tst_ClassEntry.moc"
