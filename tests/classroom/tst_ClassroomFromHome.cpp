#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "classroom/DialogClassroom.h"
#include "classroom_tools/DialogUserList.h"
#include "core/ChatClient.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "courses/WidgetCourseListItem.h"
#include "home/DialogHomePage.h"

#include "TestMain.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr quint32 kTeacher = 1001;
constexpr quint32 kStudent = 1002;
constexpr quint32 kCourse = 2001;

} // namespace

// The classroom as a member reaches it: the home window of student 1002 on the whole
// simulator, the "进入教室" of course 2001 in the my-course list, and the classroom that
// runs in place of the home window, with the room commands of the course's chat room
// coming in through the message server.
class tst_ClassroomFromHome : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void homeMakesWayForTheClassroom_data();
    void homeMakesWayForTheClassroom();

private:
    QPushButton *enterButtonOf(const QString &courseName) const;

    ClassroomWorld m_world;
    QPointer<DialogHomePage> m_home;
};

void tst_ClassroomFromHome::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error, ClassroomWorld::Services::WholeSimulator), qPrintable(error));
    m_world.login(int(kStudent));
    g_strUserPwd = "student123";
    m_home = new DialogHomePage;
    g_pHomePage = m_home;
    m_home->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_home));
    // The home window joins the chat rooms of the member's courses.
    QTRY_VERIFY(m_world.messages.joinedCount(kCourse) > 0);
    // The list is filled once when its filters are set up and once more by the click:
    // the test's rows are the click's, or the second fill would replace the row under
    // the class it entered.
    QTRY_VERIFY(enterButtonOf("初二数学提高班"));
    const QPointer<QPushButton> firstFill = enterButtonOf("初二数学提高班");
    QTest::mouseClick(m_home->findChild<QPushButton *>("PButtonCourseList"), Qt::LeftButton);
    QTRY_VERIFY(!firstFill);
    QTRY_VERIFY(enterButtonOf("初二数学提高班"));
}

void tst_ClassroomFromHome::cleanupTestCase()
{
    delete m_home;
    ChatClient::logoutReset();
    DataCenter::clearFriends();
}

QPushButton *tst_ClassroomFromHome::enterButtonOf(const QString &courseName) const
{
    for (WidgetCourseListItem *row : m_home->findChildren<WidgetCourseListItem *>()) {
        if (row->findChild<QLabel *>("labelCourseName")->text() == courseName)
            return row->findChild<QPushButton *>("pushButtonEnterClassroom");
    }
    return nullptr;
}

void tst_ClassroomFromHome::homeMakesWayForTheClassroom_data()
{
    QTest::addColumn<QByteArray>("command");  // what the course's chat room brings
    QTest::addColumn<QString>("notice");
    QTest::newRow("classroom frozen") << QByteArray(R"({"typeId":"401","roomId":2001,"sendUserId":"0"})")
                                      << "教室已被冻结！";
    // The leaving member tells the room and goes without being asked.
    QTest::newRow("removed by the teacher")
        << QByteArray(R"({"typeId":"60","reviceUserId":"1002","sendUserId":"1001","roomId":"2001",)"
                      R"("content":"\"李同学\"已被请出教室","sendUsername":"王老师"})")
        << "你已被踢出教室！";
}

// The home window goes while the classroom runs and comes back once it has closed; a
// command of the course's room reaches the running classroom through the connection the
// entrance made, and the enter button works again.
void tst_ClassroomFromHome::homeMakesWayForTheClassroom()
{
    QFETCH(QByteArray, command);
    QFETCH(QString, notice);
    QPushButton *enter = enterButtonOf("初二数学提高班");
    QVERIFY(enter);
    NoticeRecorder notices;
    QPointer<DialogClassroom> classroom;
    bool hasRun = false;
    bool wasHomeShownWhileRunning = true;
    bool wasEndedByTheTest = false;
    // Acts from inside the classroom's modal run, as soon as it runs.
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto *running = qobject_cast<DialogClassroom *>(QApplication::activeModalWidget());
        // The command comes once the classroom knows the course's members.
        if (!running || hasRun || !running->userList()->findUserWidget(int(kTeacher)))
            return;
        hasRun = true;
        classroom = running;
        wasHomeShownWhileRunning = m_home->isVisible();
        m_world.messages.post(kStudent, kCourse, command);
        // A command that never arrives must not hold the test for ever.
        QTimer::singleShot(10000, running, [&wasEndedByTheTest, running] {
            wasEndedByTheTest = true;
            running->slot_rejectClassroom();
        });
    });
    watch.start(20);

    QTest::mouseClick(enter, Qt::LeftButton);
    QVERIFY(!enter->isEnabled());
    // The classroom runs inside this wait; the entrance deletes it after its run.
    QTRY_VERIFY_WITH_TIMEOUT(hasRun && !classroom, 20000);

    QVERIFY(!wasHomeShownWhileRunning);
    QVERIFY(!wasEndedByTheTest);
    QCOMPARE(notices.texts(), QStringList{notice});
    QVERIFY(m_home->isVisible());
    QTRY_VERIFY(enter->isEnabled());
}

KUVO_TEST_MAIN(tst_ClassroomFromHome)
#include "tst_ClassroomFromHome.moc"
