#include "ClassroomDriver.h"
#include "ClassroomWorld.h"
#include "NoticeRecorder.h"

#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;
constexpr unsigned kClassmate = 1004;
constexpr unsigned kWebMember = 1005;  // logs in from the web client
constexpr unsigned kLateMember = 1006;

// Everybody of the course in the media room with the first camera and the microphone.
std::vector<user_media_t> roomWithout(unsigned own)
{
    std::vector<user_media_t> members;
    for (unsigned user : {kTeacher, kStudent, kAssistant, kClassmate, kWebMember, kLateMember}) {
        if (user != own)
            members.push_back({user, 3});
    }
    return members;
}

} // namespace

// Members' cameras and microphones switched from the member rows and the strip tiles,
// the streams the room announces, refused streams asked for again, and the own hand-up,
// driven through a fake media link.
class tst_ClassroomMediaControl : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void requestsPassTheRules_data();
    void requestsPassTheRules();
    void announcementsKeepRowsAndTiles();
    void teachingCameraLeavingIsLaidOutAgain();
    void screenShareTakesTheTeachingPage_data();
    void screenShareTakesTheTeachingPage();
    void refusedStreamIsAskedAgainWhileShown_data();
    void refusedStreamIsAskedAgainWhileShown();
    void handUpTellsTheRoomAndRests_data();
    void handUpTellsTheRoomAndRests();
    void handUpOfAMemberShowsOnItsTiles();
    void pushedStopClosesTheOwnCameras();

private:
    // The window of `own` in the teacher's running class with everybody in the room; the
    // link's calls so far are cleared.
    DialogClassroom *openInClass(unsigned own);
    void teachWithStudentAndClassmate(DialogClassroom *window);
    QPushButton *control(const QString &name, unsigned target) const;
    QStringList mediaCalls() const;
    QStringList teachingShown() const { return m_driver.teachingShown(); }

    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomMediaControl::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    QJsonArray members;
    for (unsigned user : {kStudent, kClassmate, kWebMember, kLateMember})
        members.append(QJsonObject{{"uiId", int(user)}, {"cjuType", 1}, {"loginFrom", user == kWebMember ? 4 : 1}});
    members.append(QJsonObject{{"uiId", int(kAssistant)}, {"cjuType", 4}, {"loginFrom", 1}});
    QVERIFY(m_world.seed.setCourseMembers(2001, members));
}

void tst_ClassroomMediaControl::init()
{
    m_world.platform.clearRequests();
    g_pSettings->clear();
}

void tst_ClassroomMediaControl::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
    g_nOperatorUserId = -1;
    DialogClassroom::setHandUpMs(10000);
}

DialogClassroom *tst_ClassroomMediaControl::openInClass(unsigned own)
{
    if (own == kTeacher)
        return m_driver.openTeacherInClass(roomWithout(own));
    DialogClassroom *window = m_driver.openAs(own);
    if (!window)
        return nullptr;
    m_driver.enterRoom(roomWithout(own));
    m_driver.runClassOf(kTeacher);
    m_world.link()->clearCalls();
    return window;
}

// "row camera" and "row microphone" are the member row's buttons, "tile camera", "tile
// microphone" and "all cameras off" the strip tile's.
QPushButton *tst_ClassroomMediaControl::control(const QString &name, unsigned target) const
{
    static const QMap<QString, const char *> buttons{{"row camera", "PButtonCamera"},
                                                     {"row microphone", "PButtonMicrophone"},
                                                     {"tile camera", "PButtonCloseVideo"},
                                                     {"tile microphone", "PButtonCloseAudio"},
                                                     {"all cameras off", "PButtonCloseAllVideo"}};
    QWidget *owner = name.startsWith("row") ? static_cast<QWidget *>(m_driver.row(target)) : m_driver.stripTile(target);
    return owner ? owner->findChild<QPushButton *>(buttons.value(name)) : nullptr;
}

QStringList tst_ClassroomMediaControl::mediaCalls() const
{
    return m_world.link()->calls().filter(QRegularExpression("^(open|close)_media"));
}

void tst_ClassroomMediaControl::requestsPassTheRules_data()
{
    QTest::addColumn<unsigned>("own");
    QTest::addColumn<bool>("isClassRunning");
    QTest::addColumn<int>("scene");
    QTest::addColumn<QStringList>("published");  // streams announced before the click
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<unsigned>("target");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("notices");
    QTest::addColumn<bool>("isCheckedAfter");
    const QStringList none;
    const QStringList fourMicrophones{"1001,2", "1002,2", "1004,2", "1006,2"};
    QTest::newRow("student's camera from his row") << kAssistant << true << 1 << none << "row camera" << kStudent
                                                   << QStringList{"open_media(1002,1)"} << none << true;
    QTest::newRow("no class runs") << kAssistant << false << 1 << none << "row camera" << kStudent << none << none << false;
    QTest::newRow("teacher's camera, by the assistant") << kAssistant << true << 1 << QStringList{"1001,1"} << "row camera"
                                                        << kTeacher << none << none << true;
    QTest::newRow("teacher's own microphone") << kTeacher << true << 1 << QStringList{"1001,2"} << "row microphone"
                                              << kTeacher << QStringList{"close_media(1001,2)"} << none << false;
    QTest::newRow("web member's camera while teaching") << kAssistant << true << 2 << none << "row camera" << kWebMember
                                                        << none << none << false;
    QTest::newRow("web member's camera while coaching") << kAssistant << true << 1 << none << "row camera" << kWebMember
                                                        << QStringList{"open_media(1005,1)"} << none << true;
    QTest::newRow("fourth microphone") << kAssistant << true << 1 << QStringList(fourMicrophones.mid(0, 3)) << "row microphone"
                                       << kWebMember << QStringList{"open_media(1005,2)"} << none << true;
    QTest::newRow("fifth microphone") << kAssistant << true << 1 << fourMicrophones << "row microphone" << kWebMember
                                      << none << QStringList{"教室最多只能有4路音频！"} << false;
    // A tile's button shows the old state until the room announces the new one.
    QTest::newRow("classmate's tile camera, by a student") << kStudent << true << 1 << QStringList{"1004,1"}
                                                           << "tile camera" << kClassmate << none << none << true;
    QTest::newRow("classmate's tile camera, by the assistant")
        << kAssistant << true << 1 << QStringList{"1004,1"} << "tile camera" << kClassmate
        << QStringList{"close_media(1004,1)", "close_media(1004,8)"} << none << true;
    QTest::newRow("classmate's tile microphone") << kAssistant << true << 1 << QStringList{"1004,1", "1004,2"}
                                                 << "tile microphone" << kClassmate
                                                 << QStringList{"close_media(1004,2)"} << none << true;
    QTest::newRow("all cameras off on the teacher's tile")
        << kTeacher << true << 1 << QStringList{"1004,1", "1001,1", "1002,1"} << "all cameras off" << kTeacher
        << QStringList{"close_media(1001,1)", "close_media(1004,1)", "close_media(1002,1)"} << none << false;
}

// Each click asks the library only when the rules allow it; a refusal puts the clicked
// button back.
void tst_ClassroomMediaControl::requestsPassTheRules()
{
    QFETCH(unsigned, own);
    QFETCH(bool, isClassRunning);
    QFETCH(int, scene);
    QFETCH(QStringList, published);
    QFETCH(QString, clicked);
    QFETCH(unsigned, target);
    QFETCH(QStringList, calls);
    QFETCH(QStringList, notices);
    QFETCH(bool, isCheckedAfter);
    if (isClassRunning) {
        QVERIFY(openInClass(own));
    } else {
        QVERIFY(m_driver.openAs(own));
        m_driver.enterRoom(roomWithout(own));
    }
    if (scene != 1)
        m_world.link()->fire([scene](vz8mcu2ui &ui) { ui.ss_set_scene(scene); });
    ClassroomDriver::settle();
    for (const QString &stream : published)
        m_driver.announce(stream.section(',', 0, 0).toUInt(), stream.section(',', 1).toInt());
    m_world.link()->clearCalls();
    QPushButton *button = control(clicked, target);
    QVERIFY(button);
    NoticeRecorder shown;
    button->click();
    ClassroomDriver::settle();
    QCOMPARE(mediaCalls(), calls);
    QCOMPARE(shown.texts(), notices);
    if (clicked != "all cameras off")
        QCOMPARE(button->isChecked(), isCheckedAfter);
}

// The room's announcements set the rows and the tiles: a camera 1 announced before its
// camera 0 stays ahead of it, and the row's camera stays on while either camera is.
void tst_ClassroomMediaControl::announcementsKeepRowsAndTiles()
{
    DialogClassroom *window = openInClass(kAssistant);
    QVERIFY(window);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_set_scene(3); });
    for (const QString &stream : QStringList{"1004,1", "1002,8", "1002,1", "1001,1", "1002,2"})
        m_driver.announce(stream.section(',', 0, 0).toUInt(), stream.section(',', 1).toInt());
    QCOMPARE(window->mediaKeys(), (QStringList{"1001,1", "1004,1", "1002,8", "1002,1"}));
    WidgetUser *student = m_driver.row(kStudent);
    QCOMPARE(student->m_CameraState, 1);
    QCOMPARE(student->m_MicrophoneState, 1);
    QVERIFY(m_driver.stripTile(kStudent, 1)->findChild<QPushButton *>("PButtonCloseAudio")->isChecked());
    QCOMPARE(m_world.link()->callsStartingWith("get_video(1002"), (QStringList{"get_video(1002,8)", "get_video(1002,1)"}));

    m_world.link()->clearCalls();
    m_driver.announceEnd(kStudent, 1);
    QCOMPARE(student->m_CameraState, 1);
    QVERIFY(!m_driver.stripTile(kStudent, 1));
    QCOMPARE(m_world.link()->callsStartingWith("stop_video"), QStringList{"stop_video(1002,1)"});
    m_driver.announceEnd(kStudent, 8);
    QCOMPARE(student->m_CameraState, 0);
    m_driver.announceEnd(kStudent, 2);
    QCOMPARE(student->m_MicrophoneState, 0);
    QCOMPARE(window->mediaKeys(), (QStringList{"1001,1", "1004,1"}));
}

void tst_ClassroomMediaControl::screenShareTakesTheTeachingPage_data()
{
    QTest::addColumn<unsigned>("own");
    QTest::addColumn<QStringList>("stopped");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("a member") << kStudent
                              << QStringList{"stop_video(1006,1)", "stop_video(1004,1)", "stop_video(1003,1)",
                                             "stop_video(1001,1)"}
                              << QStringList{"get_video(1001,4)"} << QStringList{"1001,4", "hidden", "hidden", "hidden"};
    // The runner shares his own screen: his windows empty, their cameras go back to the
    // strip, and the screen is not asked for.
    QTest::newRow("the classing teacher") << kTeacher << QStringList{"stop_video(1004,1)", "stop_video(1002,1)"}
                                          << QStringList{"get_video(1002,1)", "get_video(1004,1)"}
                                          << QStringList{"-", "hidden", "hidden", "hidden"};
}

// The runner teaches with the student's and the classmate's cameras in the first two
// teaching windows.
void tst_ClassroomMediaControl::teachWithStudentAndClassmate(DialogClassroom *window)
{
    window->findChild<QAbstractButton *>("RButtonTeaching")->click();
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.set_scene_ack(0); });
    ClassroomDriver::settle();
    for (unsigned user : {kStudent, kClassmate})
        m_driver.announce(user, 1);
    for (unsigned user : {kStudent, kClassmate}) {
        WidgetMedia *tile = m_driver.stripTile(user);
        QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
        QTest::mouseRelease(window->teachingWindows().first(), Qt::LeftButton, {},
                            window->teachingWindows().first()->rect().center());
        ClassroomDriver::settle();
    }
    QCOMPARE(teachingShown(), (QStringList{"1002,1", "1004,1", "hidden", "hidden"}));
}

// A camera of the runner's teaching layout ends: the layout closes ranks without it and
// the room hears the new one.
void tst_ClassroomMediaControl::teachingCameraLeavingIsLaidOutAgain()
{
    DialogClassroom *window = openInClass(kTeacher);
    QVERIFY(window);
    teachWithStudentAndClassmate(window);
    m_world.link()->clearCalls();
    m_driver.announceEnd(kStudent, 1);
    QCOMPARE(teachingShown(), (QStringList{"1004,1", "hidden", "hidden", "hidden"}));
    QCOMPARE(window->teachingKeys(), QStringList{"1004,1"});
    QCOMPARE(m_world.link()->callsStartingWith("stop_video"), QStringList{"stop_video(1002,1)"});
    QCOMPARE(m_world.link()->callsStartingWith("set_video_mode"), QStringList{"set_video_mode(1,[1004,1])"});
    QVERIFY(!m_driver.stripTile(kStudent));
    QCOMPARE(m_driver.row(kStudent)->m_CameraState, 0);
}

// A screen share announced over a full teaching page ends the page's streams, the last
// window first, and shows the screen in the first window alone.
void tst_ClassroomMediaControl::screenShareTakesTheTeachingPage()
{
    QFETCH(unsigned, own);
    QFETCH(QStringList, stopped);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, shown);
    DialogClassroom *window = openInClass(own);
    QVERIFY(window);
    if (own == kTeacher) {
        teachWithStudentAndClassmate(window);
    } else {
        m_world.link()->fire([](vz8mcu2ui &ui) {
            ui.ss_set_scene(2);
            user_media_t layout[] = {{kTeacher, 1}, {kAssistant, 1}, {kClassmate, 1}, {kLateMember, 1}};
            ui.ss_set_video_mode(4, 4, layout);
        });
        ClassroomDriver::settle();
    }
    m_world.link()->clearCalls();
    m_driver.announce(kTeacher, 4);
    QCOMPARE(m_world.link()->callsStartingWith("stop_video"), stopped);
    QCOMPARE(m_world.link()->callsStartingWith("get_video"), asked);
    QCOMPARE(teachingShown(), shown);
    if (own != kTeacher)
        return;
    // The share ends: the runner's layout comes back with the streams the strip kept open.
    m_world.link()->clearCalls();
    m_driver.announceEnd(kTeacher, 4);
    QCOMPARE(teachingShown(), (QStringList{"1002,1", "1004,1", "hidden", "hidden"}));
    QVERIFY(!m_driver.stripTile(kStudent) && !m_driver.stripTile(kClassmate));
    QVERIFY(m_world.link()->callsStartingWith("get_video").isEmpty());
    QVERIFY(m_world.link()->callsStartingWith("stop_video").isEmpty());
    QCOMPARE(m_world.link()->callsStartingWith("set_video_mode"), QStringList{"set_video_mode(2,[1002,1;1004,1])"});
}

void tst_ClassroomMediaControl::refusedStreamIsAskedAgainWhileShown_data()
{
    QTest::addColumn<unsigned>("user");
    QTest::addColumn<bool>("endsAtOnce");
    QTest::addColumn<int>("requests");
    QTest::newRow("kept refusing: five more attempts") << kAssistant << false << 6;
    QTest::newRow("stream ended meanwhile") << kAssistant << true << 1;
    // The library never starts the own streams; their frames come from the capture.
    QTest::newRow("own camera") << kStudent << false << 1;
}

void tst_ClassroomMediaControl::refusedStreamIsAskedAgainWhileShown()
{
    QFETCH(unsigned, user);
    QFETCH(bool, endsAtOnce);
    QFETCH(int, requests);
    QVERIFY(openInClass(kStudent));
    FakeRtlink *link = m_world.link();
    link->getVideoResult = -1;
    link->fire([&](vz8mcu2ui &ui) {
        user_media_t camera{user, 1};
        ui.new_media_coming(&camera);
        if (endsAtOnce)
            ui.close_media(&camera);
    });
    const QString request = QString("get_video(%1,1)").arg(user);
    QTRY_COMPARE(link->calls().count(request), requests);
    for (int round = 0; round < 10; ++round)
        ClassroomDriver::settle();
    QCOMPARE(link->calls().count(request), requests);
    // A stream shown again later gets a fresh round.
    if (requests == 6) {
        link->getVideoResult = 0;
        m_driver.announceEnd(user, 1);
        link->getVideoResult = -1;
        m_driver.announce(user, 1);
        QTRY_COMPARE(link->calls().count(request), 12);
    }
}

void tst_ClassroomMediaControl::handUpTellsTheRoomAndRests_data()
{
    QTest::addColumn<unsigned>("own");
    QTest::newRow("a student") << kStudent;
    QTest::newRow("the classing teacher") << kTeacher;
}

// A member's hand-up goes to the room and shows on the own row and tile; the button
// rests until the hand drops. The runner's button cannot be checked.
void tst_ClassroomMediaControl::handUpTellsTheRoomAndRests()
{
    QFETCH(unsigned, own);
    DialogClassroom *window = openInClass(own);
    QVERIFY(window);
    DialogClassroom::setHandUpMs(300);
    m_driver.announce(own, 1);
    QPushButton *handUp = m_driver.button("PButtonHandUp");
    handUp->click();
    if (own == kTeacher) {
        QVERIFY(!handUp->isChecked());
        QVERIFY(handUp->isEnabled());
        QVERIFY(m_driver.sentMessages().isEmpty());
        return;
    }
    QCOMPARE(m_driver.sentMessages(), QStringList{R"(send_to_all({"sendUserId":"1002","typeId":"30"}))"});
    QVERIFY(m_driver.row(own)->isHandUpChecked());
    QVERIFY(!m_driver.stripTile(own)->findChild<QLabel *>("LabelHandUp")->isHidden());
    QVERIFY(window->findChild<QLabel *>("LabelHandupStatus")->text().startsWith("1/"));
    QVERIFY(handUp->isChecked());
    QVERIFY(!handUp->isEnabled());
    QTRY_VERIFY(handUp->isEnabled());
    QVERIFY(!handUp->isChecked());
}

// A member's raised hand shows on its row and on both of its camera tiles.
void tst_ClassroomMediaControl::handUpOfAMemberShowsOnItsTiles()
{
    DialogClassroom *window = openInClass(kTeacher);
    QVERIFY(window);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_set_scene(3); });
    m_driver.announce(kStudent, 1);
    m_driver.announce(kStudent, 8);
    m_driver.announce(kClassmate, 1);
    for (int type : {1, 8})
        QVERIFY(m_driver.stripTile(kStudent, type)->findChild<QLabel *>("LabelHandUp")->isHidden());

    m_driver.receive(kStudent, R"({"typeId":"30","sendUserId":"1002"})");

    QVERIFY(m_driver.row(kStudent)->isHandUpChecked());
    for (int type : {1, 8})
        QVERIFY2(!m_driver.stripTile(kStudent, type)->findChild<QLabel *>("LabelHandUp")->isHidden(), qPrintable(QString::number(type)));
    QVERIFY(m_driver.stripTile(kClassmate, 1)->findChild<QLabel *>("LabelHandUp")->isHidden());
}

// The runner's stop reaches a member whose camera the class had opened: the camera is
// closed at the media server, and its row shows it off once the stream has ended.
void tst_ClassroomMediaControl::pushedStopClosesTheOwnCameras()
{
    DialogClassroom *window = openInClass(kStudent);
    QVERIFY(window);
    m_driver.announce(kStudent, 1);
    WidgetUser *own = m_driver.row(kStudent);
    QCOMPARE(own->m_CameraState, 1);

    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_stop_class(kTeacher); });
    ClassroomDriver::settle();
    QCOMPARE(g_nClassingUserId, -1);
    QCOMPARE(mediaCalls(), (QStringList{"close_media(1002,1)", "close_media(1002,8)"}));

    m_driver.announceEnd(kStudent, 1);
    QCOMPARE(own->m_CameraState, 0);
}

KUVO_TEST_MAIN(tst_ClassroomMediaControl)
#include "tst_ClassroomMediaControl.moc"
