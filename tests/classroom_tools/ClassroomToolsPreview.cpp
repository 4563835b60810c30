// Shows one classroom tool with sample data, for looking at its layout:
//   classroom_tools_preview teacher-setup|teacher-results|student|devices|pen|screenshot|members
// The answer cards run against a fake platform and message server in this process; the
// device test against two simulated cameras that are switched on; the pen layer and the
// screenshot selection are drawn on with the mouse as a user would.
#include "classroom_tools/AnswerCardMessages.h"
#include "classroom_tools/DialogDesktopSharing.h"
#include "classroom_tools/DialogEquipmentTesting.h"
#include "classroom_tools/DialogScreenshot.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "classroom_tools/DialogStudentAnswer.h"
#include "classroom_tools/DialogTeacherAnswer.h"
#include "core/LoginState.h"

#include "AnswerCardWorld.h"
#include "MemberListWorld.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// A question picture with some text on it, as a teacher's snapshot would be.
QString questionPicture(const QString &folder)
{
    // Drawing text needs the application object, so this may be called only after main() has
    // created it.
    QImage picture(640, 360, QImage::Format_RGB32);
    picture.fill(QColor(250, 250, 240));
    QPainter painter(&picture);
    painter.setFont(QFont("WenQuanYi Micro Hei", 28));
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("3 + 4 × 2 = ?\nA 14  B 11  C 10  D 9"));
    // The painter has to let go of the image before it is saved.
    painter.end();
    const QString path = folder + "/answer_picture.png";
    picture.save(path);
    return path;
}

void showTeacherCard(DialogTeacherAnswer &card, const QString &picture, bool withResults)
{
    card.startQuestion(31, 402, picture);
    card.show();
    if (!withResults)
        return;
    // Sets the card up through its own widgets, as a teacher would: B as the answer, 3 as the
    // duration, then Start.
    card.findChild<QPushButton *>("pushButtonB")->setChecked(true);
    card.findChild<QLineEdit *>("lineEditDuration")->setText("3");
    card.findChild<QPushButton *>("pushButtonStart")->click();
    // The answers come 1.5 s after Start, once the caller runs the event loop. Three of the four
    // are B, the answer checked above, and one is AC, so the results show both a match and a miss.
    // With the card as context, the timer is dropped if the card goes first.
    QTimer::singleShot(1500, &card, [&card] {
        card.addStudentAnswer(1002, QStringLiteral("李同学"), "B");
        card.addStudentAnswer(1004, QStringLiteral("陈同学"), "B");
        card.addStudentAnswer(1005, QStringLiteral("刘同学"), "AC");
        card.addStudentAnswer(1006, QStringLiteral("杨同学"), "B");
    });
}

// The pen on, a colour and a width picked, a few strokes and a dot.
void drawOnPenLayer(DialogDesktopSharing &sharing)
{
    sharing.findChild<QPushButton *>("pushButton_PenEnable")->click();
    // The last entry starts and ends at the same point, so its moves just swing between that point
    // and 12 pixels below it.
    const struct { const char *colour; const char *size; QPoint from; QPoint to; } strokes[] = {
        {"pushButtonColor_8", "pushButtonSize_4", {400, 300}, {900, 380}},
        {"pushButtonColor_3", "pushButtonSize_2", {500, 500}, {1200, 450}},
        {"pushButtonColor_5", "pushButtonSize_3", {700, 650}, {700, 650}},
    };
    for (const auto &stroke : strokes) {
        sharing.findChild<QPushButton *>(stroke.colour)->click();
        sharing.findChild<QPushButton *>(stroke.size)->click();
        QTest::mousePress(&sharing, Qt::LeftButton, Qt::NoModifier, stroke.from);
        // Ten moves with each odd step 12 pixels lower make a zigzag. The first stroke spans (500,
        // 80), so step 1 lands on (450, 320) and step 2 on (500, 316).
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(&sharing, stroke.from + (stroke.to - stroke.from) * step / 10
                                           + QPoint(0, (step % 2) * 12));
        QTest::mouseRelease(&sharing, Qt::LeftButton, Qt::NoModifier, stroke.to);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // HOME is changed before the application and the worlds are created, so whatever looks up the
    // home folder later finds the temporary one. Being declared first, the folder is also removed
    // last, after everything that may still use it.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    // Without an argument the teacher's setup card opens. A word that no branch below matches
    // falls through to the device test at the end.
    const QString what = argc > 1 ? QString::fromLatin1(argv[1]) : QStringLiteral("teacher-setup");
    AnswerCardWorld world;
    g_nUserId = 1001;
    const QString picture = questionPicture(home.path());

    if (what.startsWith("teacher")) {
        DialogTeacherAnswer card;
        showTeacherCard(card, picture, what == "teacher-results");
        // Each branch runs the event loop itself, because its window is a local object that has to
        // live until the loop ends.
        return app.exec();
    }
    if (what == "student") {
        QFile file(picture);
        file.open(QIODevice::ReadOnly);
        // The question below names this same path, so the two have to be changed together.
        world.platform.storeFile("/question/7001.png", file.readAll());
        const QJsonObject question =
            AnswerCardMessages::question(31, 1001, 7001, "/question/7001.png", 180, "B");
        // 7001, 31 and 1001 stand both in the question and in the message around it; keep them
        // equal.
        DialogStudentAnswer card({7001, 31, AnswerCardMessages::QuestionType, 1001, question});
        card.findChild<QPushButton *>("pushButtonB")->setChecked(true);
        card.show();
        return app.exec();
    }
    // A second world is built here, and it takes over the settings and the platform and message
    // server globals from the first one.
    if (what == "members") {
        // The teacher's list in a running class: three members in the room, the rest offline.
        MemberListWorld members(20);
        RecordingClassroom classroom;
        members.enter(1001, 2001);
        // enter() resets this to -1, so the running class has to be set after it.
        g_nClassingUserId = 1001;
        DialogUserList list(&classroom);
        list.SelfAdd();
        // The steps are spaced out by timers: the list gets 0.8 s after SelfAdd() before the
        // members enter, and another second before their rows are looked up and given sample
        // states.
        QTimer::singleShot(800, &list, [&list] {
            list.queryUserList();
            list.user_enter_room(1002, 1 | 2);
            list.user_enter_room(1003, 2);
        });
        QTimer::singleShot(1800, &list, [&list] {
            list.findUserWidget(1002)->showHandUp();
            list.findUserWidget(1002)->setMicrophoneState(1);
            list.findUserWidget(1002)->setRewardCount(3);
            list.findUserWidget(1003)->setForbidChecked(true);
            list.slot_HandChange();
            list.show();
        });
        return app.exec();
    }
    if (what == "pen") {
        DialogDesktopSharing sharing;
        sharing.resetToolbar();
        sharing.show();
        sharing.activateWindow();
        QTimer::singleShot(500, &sharing, [&sharing] { drawOnPenLayer(sharing); });
        return app.exec();
    }
    if (what == "screenshot") {
        DialogScreenshot selection;
        // Covering the whole primary screen makes the mouse positions below, which count from the
        // window's corner, positions on that screen as well.
        selection.setGeometry(QGuiApplication::primaryScreen()->geometry());
        selection.show();
        QTimer::singleShot(500, &selection, [&selection] {
            // A drag by way of (900, 500) that spans 600 by 320 pixels from press to release.
            QTest::mousePress(&selection, Qt::LeftButton, Qt::NoModifier, QPoint(500, 300));
            QTest::mouseMove(&selection, QPoint(900, 500));
            QTest::mouseRelease(&selection, Qt::LeftButton, Qt::NoModifier, QPoint(1100, 620));
            selection.findChild<QCheckBox *>("CBoxSave")->setChecked(true);
        });
        return app.exec();
    }
    // The simulated devices are named before the window is built, so they are in place whenever it
    // looks for them.
    qputenv("DEVPROBE_CAMERAS", "Integrated Camera;USB Camera");
    qputenv("DEVPROBE_MICROPHONES", "Built-in Microphone");
    qputenv("DEVPROBE_AUDIO_OUTPUTS", "Speakers;Headphones");
    DialogEquipmentTesting window;
    window.show();
    QTimer::singleShot(300, &window, [&window] {
        window.findChild<QPushButton *>("PButtonVideo1")->click();
        window.findChild<QPushButton *>("PButtonVideo2")->click();
        window.findChild<QPushButton *>("PButtonAudioIn")->click();
    });
    return app.exec();
}
