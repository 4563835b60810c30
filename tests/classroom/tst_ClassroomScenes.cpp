#include "ClassroomDriver.h"
#include "ClassroomWorld.h"

#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogTrophy.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LabelPixmap.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;

const QStringList kBoardTools{"PButtonBlackWhite", "PButtonSharePicture", "PButtonPen", "PButtonWords",
                              "PButtonToolCut", "PButtonRevoke", "PButtonToolClear", "PButtonLaser"};

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QPoint centre(const QWidget *widget)
{
    return widget->rect().center();
}

} // namespace

// Scenes, video modes and the media area of the classroom window, driven through a
// fake media link: the teacher's own changes and drags, and a member who follows.
class tst_ClassroomScenes : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sceneChosenBeforeClassIsNextStart();
    void followerAppliesPushedAndStateScenes_data();
    void followerAppliesPushedAndStateScenes();
    void mirroredModeMovesShownStreamWithoutRequest();
    void mirroredEmptyModeKeepsFirstWindowAlone();
    void teacherDragsAndDoubleClicksInTeachingScene();
    void ownSceneChangeStopsTeachingStreamsLastFirst();
    void ownSecondCameraEndsWithTheHighQualityScene();
    void refusedSceneChangeKeepsTheTeachingWindows();
    void stoppedClassLeavesNoTeachingLayout();
    void teacherDragsInHighQualityScene();
    void framesGoBackOnceAndWideFramesKeepTheirRows();
    void rewardsShowOneAtATime();

private:
    // The teacher's window with the class running and the three cameras announced.
    DialogClassroom *teacherWithCameras();
    void announce(unsigned userId, int mediaType);
    void chooseScene(const char *button, int sceneSent);
    void drag(QWidget *from, QWidget *to);
    WidgetMedia *tileOf(unsigned userId) const;
    WidgetMedia *teaching(int index) const { return m_world.window()->teachingWindows().at(index); }
    QStringList teachingShown() const;
    QWidget *boardPage() const;

    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
};

void tst_ClassroomScenes::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
}

void tst_ClassroomScenes::init()
{
    m_world.platform.clearRequests();
    g_pSettings->clear();
}

void tst_ClassroomScenes::cleanup()
{
    m_world.close();
    g_nClassingUserId = -1;
    g_nOperatorUserId = -1;
}

void tst_ClassroomScenes::announce(unsigned userId, int mediaType)
{
    m_world.link()->fire([&](vz8mcu2ui &ui) {
        user_media_t stream{userId, unsigned(mediaType)};
        ui.new_media_coming(&stream);
    });
    ClassroomDriver::settle();
}

DialogClassroom *tst_ClassroomScenes::teacherWithCameras()
{
    DialogClassroom *window = m_driver.openAs(kTeacher);
    if (!window)
        return nullptr;
    m_driver.enterRoom({{kStudent, 3}, {kAssistant, 3}});
    m_driver.startOwnClass();
    for (unsigned user : {kTeacher, kStudent, kAssistant})
        announce(user, 1);
    return window;
}

void tst_ClassroomScenes::chooseScene(const char *button, int sceneSent)
{
    m_world.link()->clearCalls();
    QTest::mouseClick(m_world.window()->findChild<QRadioButton *>(button), Qt::LeftButton);
    QCOMPARE(m_world.link()->callsStartingWith("set_scene"), QStringList{QString("set_scene(%1)").arg(sceneSent)});
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.set_scene_ack(0); });
    ClassroomDriver::settle();
}

// Pressed on one window and released on another, as the teacher's mouse does.
void tst_ClassroomScenes::drag(QWidget *from, QWidget *to)
{
    QTest::mousePress(from, Qt::LeftButton, {}, centre(from));
    QTest::mouseRelease(to, Qt::LeftButton, {}, centre(to));
    ClassroomDriver::settle();
}

WidgetMedia *tst_ClassroomScenes::tileOf(unsigned userId) const
{
    for (WidgetMedia *tile : m_world.window()->topMedia()) {
        if (tile->m_UserId == int(userId))
            return tile;
    }
    return nullptr;
}

QStringList tst_ClassroomScenes::teachingShown() const
{
    QStringList shown;
    for (const WidgetMedia *window : m_world.window()->teachingWindows())
        shown << (window->isHidden() ? "hidden" : window->isVacant() ? "-" : QString("%1,%2").arg(window->m_UserId).arg(window->m_MediaType));
    return shown;
}

QWidget *tst_ClassroomScenes::boardPage() const
{
    return m_world.window()->findChild<QStackedWidget *>("SWidgetBoard")->currentWidget();
}

// Before a class the choice is only remembered; the class then starts in it.
void tst_ClassroomScenes::sceneChosenBeforeClassIsNextStart()
{
    DialogClassroom *window = m_driver.openAs(kTeacher);
    QVERIFY(window);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
    ClassroomDriver::settle();
    QTest::mouseClick(window->findChild<QRadioButton *>("RButtonHighQuality"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QRadioButton *>("RButtonTeaching"), Qt::LeftButton);
    QTest::mouseClick(window->findChild<QRadioButton *>("RButtonHighQuality"), Qt::LeftButton);
    QVERIFY(m_world.link()->callsStartingWith("set_scene").isEmpty());
    QCOMPARE(window->currentScene(), 3);
    QCOMPARE(window->sceneHistory(), (QList<int>{2, 3}));
    m_driver.button("PButtonStartClass")->click();
    QTRY_VERIFY(m_world.link()->calls().contains("start_class(3)"));
}

void tst_ClassroomScenes::followerAppliesPushedAndStateScenes_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("scene");
    QTest::addColumn<bool>("isOperator");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("hasBoardTools");
    QTest::newRow("pushed 1, operator") << "pushed" << 1 << true << "辅导模式" << "SWBPageBoard" << true;
    QTest::newRow("pushed 1") << "pushed" << 1 << false << "辅导模式" << "SWBPageBoard" << false;
    QTest::newRow("pushed 2, operator") << "pushed" << 2 << true << "教学模式" << "SWBPageTeaching" << false;
    QTest::newRow("pushed 3") << "pushed" << 3 << false << "超清模式" << "SWBPageTeaching" << false;
    QTest::newRow("pushed 7 is 1") << "pushed" << 7 << false << "辅导模式" << "SWBPageBoard" << false;
    QTest::newRow("class state 1, operator") << "state" << 1 << true << "辅导模式" << "SWBPageBoard" << false;
    QTest::newRow("class state 2") << "state" << 2 << false << "教学模式" << "SWBPageTeaching" << false;
    // The answer to the scene query leaves the tools as they were.
    QTest::newRow("query 1, operator") << "query" << 1 << true << "辅导模式" << "SWBPageBoard" << false;
    QTest::newRow("query 3") << "query" << 3 << false << "超清模式" << "SWBPageTeaching" << false;
}

// A member who follows the runner: the board page replaces "还没有开始上课", the label
// names the scene, and the board tools are the operator's in scene 1 only.
void tst_ClassroomScenes::followerAppliesPushedAndStateScenes()
{
    QFETCH(QString, event);
    QFETCH(int, scene);
    QFETCH(bool, isOperator);
    QFETCH(QString, label);
    QFETCH(QString, page);
    QFETCH(bool, hasBoardTools);
    DialogClassroom *window = m_driver.openAs(kStudent);
    QVERIFY(window);
    m_driver.enterRoom({{kTeacher, 11}});
    m_driver.runClassOf(kTeacher);
    g_nOperatorUserId = isOperator ? int(kStudent) : int(kTeacher);
    if (event == "pushed")
        m_world.link()->fire([scene](vz8mcu2ui &ui) { ui.ss_set_scene(scene); });
    else if (event == "query")
        m_world.link()->fire([scene](vz8mcu2ui &ui) { ui.get_scene_ack(scene); });
    else
        m_driver.receive(kTeacher, json({{"typeId", "312"}, {"scene", QString::number(scene)},
                                         {"ClassStart", "2026-12-17 09:30:00"}}));
    ClassroomDriver::settle();
    QCOMPARE(window->findChild<QLabel *>("LabelClassMode")->text(), label);
    QCOMPARE(boardPage()->objectName(), page);
    for (const QString &tool : kBoardTools)
        QCOMPARE(!m_driver.button(qPrintable(tool))->isHidden(), hasBoardTools);
    QVERIFY(!m_driver.button("PButtonAnswer")->isHidden());
    QVERIFY(!m_driver.button("PButtonUserList")->isHidden());
    QVERIFY(m_driver.button("PButtonAnswerMachine")->isHidden());
    if (page == "SWBPageTeaching")
        QCOMPARE(teachingShown().first(), QString("-"));
}

// The runner shows the assistant's camera large: the follower's strip tile hands it to
// the teaching window without asking for it again; the student's own camera, asked for
// as well, goes into the second window.
void tst_ClassroomScenes::mirroredModeMovesShownStreamWithoutRequest()
{
    DialogClassroom *window = m_driver.openAs(kStudent);
    QVERIFY(window);
    m_driver.enterRoom({{kTeacher, 11}, {kAssistant, 3}});
    m_driver.runClassOf(kTeacher);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_set_scene(2); });
    for (unsigned user : {kTeacher, kAssistant})
        announce(user, 1);
    QVERIFY(tileOf(kAssistant));
    m_world.link()->clearCalls();
    m_world.link()->fire([](vz8mcu2ui &ui) {
        user_media_t shown[] = {{kAssistant, 1}, {kTeacher, 8}};
        ui.ss_set_video_mode(2, 2, shown);
    });
    ClassroomDriver::settle();
    QCOMPARE(teachingShown(), (QStringList{"1003,1", "1001,8", "hidden", "hidden"}));
    QCOMPARE(teaching(0)->name(), m_driver.row(kAssistant)->m_NickName);
    QVERIFY(!tileOf(kAssistant));
    QCOMPARE(m_world.link()->callsStartingWith("get_video"), QStringList{"get_video(1001,8)"});
    QVERIFY(m_world.link()->callsStartingWith("stop_video").isEmpty());
    // A mode that no longer shows the teacher's second camera ends it here too.
    m_world.link()->clearCalls();
    m_world.link()->fire([](vz8mcu2ui &ui) {
        user_media_t shown[] = {{kAssistant, 1}};
        ui.get_video_mode_ack(1, 1, shown);
    });
    ClassroomDriver::settle();
    QCOMPARE(teachingShown(), (QStringList{"1003,1", "hidden", "hidden", "hidden"}));
    QCOMPARE(m_world.link()->callsStartingWith("stop_video"), QStringList{"stop_video(1001,8)"});
    QCOMPARE(window->teachingKeys(), QStringList{"1003,1"});
}

void tst_ClassroomScenes::mirroredEmptyModeKeepsFirstWindowAlone()
{
    QVERIFY(m_driver.openAs(kStudent));
    m_driver.enterRoom({{kTeacher, 11}, {kAssistant, 3}});
    m_driver.runClassOf(kTeacher);
    m_world.link()->fire([](vz8mcu2ui &ui) {
        ui.ss_set_scene(2);
        user_media_t shown[] = {{kAssistant, 1}, {kTeacher, 1}, {kTeacher, 8}};
        ui.ss_set_video_mode(3, 3, shown);
    });
    ClassroomDriver::settle();
    QCOMPARE(teachingShown(), (QStringList{"1003,1", "1001,1", "1001,8", "hidden"}));
    m_world.link()->clearCalls();
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_set_video_mode(0, 0, nullptr); });
    ClassroomDriver::settle();
    QCOMPARE(teachingShown(), (QStringList{"-", "hidden", "hidden", "hidden"}));
    QCOMPARE(m_world.link()->callsStartingWith("stop_video"),
             (QStringList{"stop_video(1003,1)", "stop_video(1001,1)", "stop_video(1001,8)"}));
    QCOMPARE(teaching(0)->geometry(), m_world.window()->findChild<QWidget *>("SWBPageTeaching")->rect());
}

// Scene 2 on the teacher's machine: a strip tile dropped on the first window fills the
// lowest vacant one, a double click maximises and restores, and a window dropped on the
// strip ends its stream while the others close ranks.
void tst_ClassroomScenes::teacherDragsAndDoubleClicksInTeachingScene()
{
    DialogClassroom *window = teacherWithCameras();
    QVERIFY(window);
    chooseScene("RButtonTeaching", 2);
    QCOMPARE(boardPage()->objectName(), QString("SWBPageTeaching"));
    QCOMPARE(m_world.link()->callsStartingWith("set_video_mode"), QStringList{"set_video_mode(0,[])"});
    QVERIFY(!m_driver.button("PButtonShareDesktop")->isHidden());

    m_world.link()->clearCalls();
    drag(tileOf(kStudent), teaching(0));
    QCOMPARE(teachingShown(), (QStringList{"1002,1", "hidden", "hidden", "hidden"}));
    drag(tileOf(kAssistant), teaching(0));
    QCOMPARE(teachingShown(), (QStringList{"1002,1", "1003,1", "hidden", "hidden"}));
    QCOMPARE(m_world.link()->callsStartingWith("set_video_mode"),
             (QStringList{"set_video_mode(1,[1002,1])", "set_video_mode(2,[1002,1;1003,1])"}));
    QVERIFY(m_world.link()->callsStartingWith("get_video").isEmpty());
    QCOMPARE(window->teachingKeys(), (QStringList{"1002,1", "1003,1"}));
    const QWidget *page = window->findChild<QWidget *>("SWBPageTeaching");
    QCOMPARE(teaching(1)->geometry(), QRect(page->width() / 2, 0, page->width() / 2, page->height()));
    QVERIFY(!tileOf(kStudent) && !tileOf(kAssistant));
    // The strip shrinks to the one tile left and needs no arrows.
    const WidgetMedia *teacherTile = tileOf(kTeacher);
    QVERIFY(teacherTile->isVisible());
    QCOMPARE(window->findChild<QWidget *>("SAreaMedia")->width(), teacherTile->width() + 4);
    QVERIFY(m_driver.button("PButtonLeft")->isHidden() && m_driver.button("PButtonRight")->isHidden());
    QVERIFY(!teacherTile->findChild<QWidget *>("PButtonCloseAllVideo")->isHidden());

    m_world.link()->clearCalls();
    QTest::mouseDClick(teaching(1), Qt::LeftButton, {}, centre(teaching(1)));
    ClassroomDriver::settle();
    QCOMPARE(teachingShown(), (QStringList{"1003,1", "hidden", "hidden", "hidden"}));
    QVERIFY(tileOf(kStudent));
    QCOMPARE(m_world.link()->callsStartingWith("set_video_mode"), QStringList{"set_video_mode(1,[1003,1])"});
    QTest::mouseDClick(teaching(0), Qt::LeftButton, {}, centre(teaching(0)));
    ClassroomDriver::settle();
    QCOMPARE(teachingShown(), (QStringList{"1002,1", "1003,1", "hidden", "hidden"}));
    QVERIFY(!tileOf(kStudent));
    QVERIFY(m_world.link()->callsStartingWith("get_video").isEmpty());
    QVERIFY(m_world.link()->callsStartingWith("stop_video").isEmpty());

    m_world.link()->clearCalls();
    drag(teaching(0), tileOf(kTeacher));
    QCOMPARE(teachingShown(), (QStringList{"1003,1", "hidden", "hidden", "hidden"}));
    QCOMPARE(m_world.link()->callsStartingWith("stop_video"), QStringList{"stop_video(1002,1)"});
    QCOMPARE(window->teachingKeys(), QStringList{"1003,1"});
    // Still published, the student's camera is back in the strip.
    QVERIFY(tileOf(kStudent));
}

void tst_ClassroomScenes::ownSceneChangeStopsTeachingStreamsLastFirst()
{
    DialogClassroom *window = teacherWithCameras();
    QVERIFY(window);
    chooseScene("RButtonTeaching", 2);
    drag(tileOf(kStudent), teaching(0));
    drag(tileOf(kAssistant), teaching(0));
    chooseScene("RButtonHighQuality", 3);
    const QStringList calls = m_world.link()->calls();
    QCOMPARE(calls.filter("stop_video"), (QStringList{"stop_video(1003,1)", "stop_video(1002,1)"}));
    // The high-definition scene opens the own second camera besides the first.
    QCOMPARE(calls.filter("open_media"), (QStringList{"open_media(1001,1)", "open_media(1001,8)"}));
    QVERIFY(calls.indexOf("stop_video(1002,1)") < calls.indexOf("set_video_mode(0,[])"));
    QCOMPARE(teachingShown(), (QStringList{"-", "hidden", "hidden", "hidden"}));
    QVERIFY(window->teachingKeys().isEmpty());
    QVERIFY(m_driver.button("PButtonShareDesktop")->isHidden());
    QVERIFY(!m_driver.button("PButtonAnswerMachine")->isHidden());
    QCOMPARE(window->sceneHistory(), (QList<int>{2, 3}));
    // Back to coaching: the board, and the tools of the operator the teacher is.
    g_nOperatorUserId = int(kTeacher);
    announce(kTeacher, 8);
    chooseScene("RButtonCoach", 1);
    QCOMPARE(m_world.link()->callsStartingWith("close_media"), QStringList{"close_media(1001,8)"});
    QCOMPARE(boardPage()->objectName(), QString("SWBPageBoard"));
    for (const QString &tool : kBoardTools)
        QVERIFY(!m_driver.button(qPrintable(tool))->isHidden());
    QVERIFY(m_world.link()->callsStartingWith("set_video_mode").isEmpty());
}

// The own second camera shown large goes out of its window when the teacher leaves the
// high-definition scene; it is still published and must end too.
void tst_ClassroomScenes::ownSecondCameraEndsWithTheHighQualityScene()
{
    QVERIFY(teacherWithCameras());
    chooseScene("RButtonHighQuality", 3);
    announce(kTeacher, 8);
    WidgetMedia *second = m_driver.stripTile(kTeacher, 8);
    QVERIFY(second);
    drag(second, teaching(0));
    QCOMPARE(teachingShown().first(), QString("1001,8"));
    chooseScene("RButtonTeaching", 2);
    QCOMPARE(m_world.link()->callsStartingWith("close_media"), QStringList{"close_media(1001,8)"});
}

// The media server refuses the change: the room stays in its scene, so the teaching
// windows keep their streams and nothing new is laid out.
void tst_ClassroomScenes::refusedSceneChangeKeepsTheTeachingWindows()
{
    DialogClassroom *window = teacherWithCameras();
    QVERIFY(window);
    chooseScene("RButtonTeaching", 2);
    drag(tileOf(kStudent), teaching(0));
    const QStringList shown = teachingShown();
    const QStringList keys = window->teachingKeys();
    QCOMPARE(keys, QStringList{"1002,1"});

    m_world.link()->clearCalls();
    QTest::mouseClick(window->findChild<QRadioButton *>("RButtonHighQuality"), Qt::LeftButton);
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.set_scene_ack(1); });
    ClassroomDriver::settle();

    QCOMPARE(m_world.link()->calls(), QStringList{"set_scene(3)"});
    QCOMPARE(teachingShown(), shown);
    QCOMPARE(window->teachingKeys(), keys);
    QCOMPARE(boardPage()->objectName(), QString("SWBPageTeaching"));
}

// The layout of one class is not the next one's: a restore would bring back windows whose
// streams were stopped and announce them to the room.
void tst_ClassroomScenes::stoppedClassLeavesNoTeachingLayout()
{
    DialogClassroom *window = teacherWithCameras();
    QVERIFY(window);
    chooseScene("RButtonTeaching", 2);
    drag(tileOf(kStudent), teaching(0));
    QCOMPARE(window->teachingKeys(), QStringList{"1002,1"});
    ModalCloser::clickButton("PButtonOk");  // "您确定要停课吗？"
    m_driver.button("PButtonStartClass")->click();
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
    QVERIFY(window->teachingKeys().isEmpty());
}

// Scene 3: one large window; a second stream dropped on it replaces the first, and the
// window dropped on the strip ends its stream.
void tst_ClassroomScenes::teacherDragsInHighQualityScene()
{
    QVERIFY(teacherWithCameras());
    chooseScene("RButtonHighQuality", 3);
    m_world.link()->clearCalls();
    drag(tileOf(kStudent), teaching(0));
    drag(tileOf(kAssistant), teaching(0));
    QCOMPARE(teachingShown(), (QStringList{"1003,1", "hidden", "hidden", "hidden"}));
    QCOMPARE(m_world.link()->callsStartingWith("stop_video"), QStringList{"stop_video(1002,1)"});
    QCOMPARE(m_world.link()->callsStartingWith("set_video_mode"),
             (QStringList{"set_video_mode(1,[1002,1])", "set_video_mode(1,[1003,1])"}));
    m_world.link()->clearCalls();
    drag(teaching(0), tileOf(kTeacher));
    QCOMPARE(teachingShown(), (QStringList{"-", "hidden", "hidden", "hidden"}));
    QCOMPARE(m_world.link()->callsStartingWith("set_video_mode"), QStringList{"set_video_mode(0,[])"});
}

// Every frame goes back to the library once, shown or not; a frame 854 pixels wide
// (rows not a multiple of four bytes) is shown without its rows drifting.
void tst_ClassroomScenes::framesGoBackOnceAndWideFramesKeepTheirRows()
{
    QVERIFY(teacherWithCameras());
    FakeRtlink *link = m_world.link();
    constexpr int kWidth = 854, kHeight = 480;
    unsigned char *wide = link->newFrame(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            unsigned char *pixel = wide + (y * kWidth + x) * 3;
            const bool isLeft = x < kWidth / 2;  // red on the left, blue on the right (BGR)
            pixel[0] = isLeft ? 0 : 255;
            pixel[1] = 0;
            pixel[2] = isLeft ? 255 : 0;
        }
    }
    link->fire([&](vz8mcu2ui &ui) {
        ui.video_data(kWidth, kHeight, wide, kStudent, 1);
        ui.video_data(2, 2, link->newFrame(2, 2), 1999, 1);     // no window shows it
        ui.video_data(2, 2, link->newFrame(2, 2), kStudent, 2);  // sound carries no picture
    });
    ClassroomDriver::settle();
    for (unsigned char *frame : link->frames())
        QCOMPARE(link->timesFreed(frame), 1);
    const QImage shown = tileOf(kStudent)->findChild<LabelPixmap *>("LPixmapVideo")->pixmap(Qt::ReturnByValue).toImage();
    QVERIFY(!shown.isNull());
    for (int y : {2, shown.height() / 2, shown.height() - 3}) {
        QCOMPARE(QColor(shown.pixel(shown.width() / 4, y)), QColor(255, 0, 0));
        QCOMPARE(QColor(shown.pixel(shown.width() * 3 / 4, y)), QColor(0, 0, 255));
    }
}

// A reward announced while another is on show waits for the end of its animation; the
// rewarded member's strip tile shows the new count.
void tst_ClassroomScenes::rewardsShowOneAtATime()
{
    DialogClassroom *window = m_driver.openAs(kStudent);
    QVERIFY(window);
    m_driver.enterRoom({{kTeacher, 11}, {kAssistant, 3}});
    m_driver.runClassOf(kTeacher);
    announce(kAssistant, 1);
    const int before = m_driver.row(kAssistant)->m_AwardTotal;
    for (const auto &reward : {std::make_pair("1002", "李同学"), std::make_pair("1003", "赵助教")})
        m_driver.receive(kTeacher, json({{"typeId", "204"}, {"sendUserId", "1001"}, {"acceptUserId", reward.first},
                                         {"acceptUsername", reward.second}}));
    auto *tip = window->findChild<QLabel *>("LabelTrophyTip");
    auto *trophy = window->findChild<DialogTrophy *>();
    QVERIFY(trophy->isVisible());
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->text(), QString("祝贺李同学获得奖励"));
    QCOMPARE(tileOf(kAssistant)->findChild<QLabel *>("LabelTrophyNumber")->text(), QString::number(before + 1));
    QVERIFY(!tileOf(kAssistant)->findChild<QLabel *>("LabelTrophy")->isHidden());

    trophy->reject();
    QCOMPARE(tip->text(), QString("祝贺赵助教获得奖励"));
    QVERIFY(trophy->isVisible());
    trophy->reject();
    QVERIFY(!tip->isVisible());
    QVERIFY(!trophy->isVisible());
}

KUVO_TEST_MAIN(tst_ClassroomScenes)
#include "tst_ClassroomScenes.moc"
