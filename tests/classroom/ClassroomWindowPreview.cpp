// Shows the classroom window of course 2001 with a fake media link, for looking at its
// layout:
//   build/bin/tests/classroom_window_preview before|after|teaching|strip
// "before": the teacher's window before the class; "after": the student's window while
// the teacher's class runs, the teacher's camera a colour test picture in the strip;
// "teaching": the teacher's own class in the teaching scene, the student and the
// assistant dragged into the teaching windows, the teacher's camera in the strip;
// "strip": the same with only the student dragged, so the strip shows the teacher's
// tile and the assistant's with its camera and microphone on.
// "tools": the teacher's own class in the coaching scene with the pen panel open over
// the tool column and every button of the picture tool bar under the board.
#include "ClassroomWorld.h"

#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "core/LoginState.h"

#include "TestHome.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

// A BGR picture: red lower half on the left, blue upper half on the right, grey else.
unsigned char *colourPicture(FakeRtlink &link, int width, int height)
{
    unsigned char *frame = link.newFrame(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned char *bgr = frame + (y * width + x) * 3;
            const bool isLeft = x < width / 2, isLower = y >= height / 2;
            bgr[0] = (!isLeft && !isLower) ? 220 : 90;
            bgr[1] = 90;
            bgr[2] = (isLeft && isLower) ? 220 : 90;
        }
    }
    return frame;
}

void showStudentDuringClass(ClassroomWorld &world)
{
    FakeRtlink &link = *world.link();
    std::vector<user_media_t> room{{1001, 3}, {1003, 3}};
    link.fire([&](vz8mcu2ui &ui) { ui.get_user_list(int(room.size()), room.data()); });
    const bool hasTeacher = QTest::qWaitFor([&] {
        const WidgetUser *teacher = world.window()->userList()->findUserWidget(1001);
        return teacher && teacher->m_Identity == 3;
    }, 5000);
    if (!hasTeacher)
        std::fprintf(stderr, "classroom_window_preview: the teacher's row did not come\n");
    link.fire([](vz8mcu2ui &ui) {
        ui.get_class_state_ack(1, 1);
        ui.ss_start_class(1001, 1);
        ui.get_classing_user_ack(0, 1001);
        user_media_t camera{1001, 1};
        ui.new_media_coming(&camera);
    });
    QTest::qWait(300);
    link.fire([&](vz8mcu2ui &ui) { ui.video_data(320, 240, colourPicture(link, 320, 240), 1001, 1); });
    QTimer::singleShot(0, world.window(), [&world] { world.window()->slot_tDuration_timeout(); });
}

// The members' cameras keep sending their pictures, 10 a second.
void feedCameras(ClassroomWorld &world, const std::vector<unsigned> &users)
{
    auto *clock = new QTimer(world.window());
    QObject::connect(clock, &QTimer::timeout, [&world, users] {
        FakeRtlink &link = *world.link();
        link.fire([&](vz8mcu2ui &ui) {
            for (unsigned user : users)
                ui.video_data(320, 240, colourPicture(link, 320, 240), user, 1);
        });
    });
    clock->start(100);
}

void dragInto(DialogClassroom *window, int userId, const char *target)
{
    auto *to = window->findChild<WidgetMedia *>(target);
    for (WidgetMedia *tile : window->topMedia()) {
        if (tile->m_UserId == userId) {
            QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
            QTest::mouseRelease(to, Qt::LeftButton, {}, to->rect().center());
            return;
        }
    }
}

void showTeacherTeaching(ClassroomWorld &world, const std::vector<int> &dragged)
{
    FakeRtlink &link = *world.link();
    DialogClassroom *window = world.window();
    std::vector<user_media_t> room{{1002, 3}, {1003, 3}};
    link.fire([&](vz8mcu2ui &ui) { ui.get_user_list(int(room.size()), room.data()); });
    QTest::qWaitFor([&] {
        const WidgetUser *student = window->userList()->findUserWidget(1002);
        return student && student->m_Identity == 1;
    }, 5000);
    window->findChild<QPushButton *>("PButtonStartClass")->click();
    QTest::qWaitFor([&] { return link.calls().contains("start_class(1)"); }, 5000);
    link.fire([](vz8mcu2ui &ui) {
        ui.start_class_ack(0);
        ui.start_tag_ack(0);
        for (unsigned user : {1001u, 1002u, 1003u}) {
            user_media_t camera{user, 1};
            ui.new_media_coming(&camera);
            user_media_t microphone{user, 2};
            ui.new_media_coming(&microphone);
        }
    });
    QTest::qWait(300);
    QTest::mouseClick(window->findChild<QRadioButton *>("RButtonTeaching"), Qt::LeftButton);
    link.fire([](vz8mcu2ui &ui) { ui.set_scene_ack(0); });
    QTest::qWait(300);
    for (int user : dragged)
        dragInto(window, user, "WMediaTeaching1");
    feedCameras(world, {1001, 1002, 1003});
}

// The pen panel opens as the pointer rests on the chosen pen button; the picture tool bar shows
// each of its tools, as a document of several pages at its original size shows them.
void showTeacherTools(ClassroomWorld &world)
{
    FakeRtlink &link = *world.link();
    DialogClassroom *window = world.window();
    window->findChild<QPushButton *>("PButtonStartClass")->click();
    QTest::qWaitFor([&] { return link.calls().contains("start_class(1)"); }, 5000);
    link.fire([](vz8mcu2ui &ui) {
        ui.start_class_ack(0);
        ui.start_tag_ack(0);
    });
    QTest::qWait(300);
    auto *pen = window->findChild<QPushButton *>("PButtonPen");
    pen->click();
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(pen, &enter);
    auto *bar = window->findChild<QWidget *>("WidgetPictureTool");
    for (QWidget *tool : bar->findChildren<QWidget *>())
        tool->show();
    bar->show();
}

} // namespace

int main(int argc, char *argv[])
{
    TestHome home;
    QApplication app(argc, argv);
    const QString view = argc > 1 ? QString(argv[1]) : QString("before");
    ClassroomWorld world;
    QString error;
    if (!world.start(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    world.login(view == "after" ? 1002 : 1001);
    if (!world.open(world.courseJoinInfo()))
        return 1;
    world.window()->showMaximized();
    world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
    if (view == "after")
        showStudentDuringClass(world);
    else if (view == "teaching")
        QTimer::singleShot(500, [&world] { showTeacherTeaching(world, {1002, 1003}); });
    else if (view == "strip")
        QTimer::singleShot(500, [&world] { showTeacherTeaching(world, {1002}); });
    else if (view == "tools")
        QTimer::singleShot(500, [&world] { showTeacherTools(world); });
    return app.exec();
}
