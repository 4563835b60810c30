// One member of a live class in a process of its own, for the end-to-end test: the login
// and classroom state are process-wide, so every member needs its own process.
//
//   classroom_member USER_ID API_HOST:PORT CHAT_PORT COURSE_ID LESSON_ID
//
// It logs in as the user (camera: the test pattern, microphone: a tone), enters the course's classroom
// through the classroom entrance and then reads commands, one a line, from standard
// input: "start" and "stop" press the start button, "leave" closes the window, "scene N"
// chooses scene N with its button, "drag USER_ID WINDOW" drags the strip tile of the
// member's first camera onto the named teaching window, "grant USER_ID" clicks the
// authorize button of that member's row, "camera USER_ID" its camera button, "share PATH"
// plays the video file as the cloud disk's resource does, "record" clicks the recording
// box, "describe TEXT" gives the next recording's description dialog the text and OK,
// "later SECONDS" moves the window's clock ahead, "draw" takes a pen and draws a line
// across the board, "board PATH" saves the pixels of the board's drawing area to PATH
// once no board message waits and no picture loads and prints "board PATH", "report"
// prints "report " and the window's state as one line of JSON; other lines go to the
// commands a program built from this one adds (MemberExtraCommands.h). Questions are answered with OK, notices are
// closed and printed as "notice <text>". "closed" follows the end of the classroom, and
// the program ends.
#include "classroom/ClassroomEntrance.h"
#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"
#include "classroom/DialogRecordUpload.h"
#include "core/Clock.h"
#include "core/DialogTip.h"
#include "core/LabelPixmap.h"
#include "core/LoginState.h"
#include "core/CoursePeriodInfo.h"
#include "ToneMicrophone.h"
#include "vz8capture.h"
#include "BoardTestKit.h"
#include "MemberExtraCommands.h"
#include "MemberSide.h"
#include "ModalCloser.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextEdit>
#include <QSettings>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

using MemberSide::say;

// The system's time, moved ahead by "later": a minute of lesson passes in a moment for
// the rules that count lesson time.
class LaterClock : public Clock
{
public:
    QDateTime currentDateTime() const override { return QDateTime::currentDateTime().addSecs(m_ahead); }
    void moveAhead(qint64 seconds) { m_ahead += seconds; }

private:
    qint64 m_ahead = 0;
};

LaterClock &laterClock()
{
    static LaterClock clock;
    return clock;
}

DialogClassroom *classroom()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<DialogClassroom *>(widget))
            return window;
    }
    return nullptr;
}

// The mean colour of a part of a picture, as [red, green, blue].
QJsonArray meanColour(const QImage &picture, const QRect &part)
{
    qint64 sum[3] = {0, 0, 0};
    qint64 count = 0;
    for (int y = part.top(); y <= part.bottom(); ++y) {
        for (int x = part.left(); x <= part.right(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            sum[0] += qRed(pixel);
            sum[1] += qGreen(pixel);
            sum[2] += qBlue(pixel);
            ++count;
        }
    }
    count = qMax<qint64>(count, 1);
    return {int(sum[0] / count), int(sum[1] / count), int(sum[2] / count)};
}

QJsonObject tileReport(WidgetMedia *tile)
{
    QJsonObject report{{"userId", tile->m_UserId}, {"mediaType", tile->m_MediaType}, {"name", tile->name()}};
    const auto *label = tile->findChild<LabelPixmap *>("LPixmapVideo");
    const QPixmap shown = label ? label->pixmap(Qt::ReturnByValue) : QPixmap();
    if (!shown.isNull()) {
        const QImage picture = shown.toImage();
        const int w = picture.width(), h = picture.height();
        // The quarters without their borders, where the picture number's band stays out.
        report.insert("lowerLeft", meanColour(picture, QRect(w / 16, h / 2 + h / 16, w * 3 / 8, h * 3 / 8)));
        report.insert("upperRight", meanColour(picture, QRect(w / 2 + w / 16, h / 4, w * 3 / 8, h / 4 - h / 16)));
    }
    return report;
}

QJsonArray teachingReport(DialogClassroom *window)
{
    QJsonArray windows;
    for (WidgetMedia *teaching : window->teachingWindows()) {
        QJsonObject shown = tileReport(teaching);
        shown.insert("isVisible", teaching->isVisible());
        windows.append(shown);
    }
    return windows;
}

WidgetBlackboard *board(DialogClassroom *window)
{
    return window->findChild<WidgetBlackboard *>("WidgetBoard");
}

// The surface a person sees drawn on: the fitted one unless it is hidden.
GraffitiSurface *shownSurface(WidgetBlackboard *board)
{
    if (!board->adaptSurface()->isHidden())
        return board->adaptSurface();
    return board->originalSurface()->isHidden() ? nullptr : board->originalSurface();
}

// The shown surface's lines and words as a late joiner would be told them, whether the
// board is idle, and the size of its drawing area.
QJsonObject boardReport(DialogClassroom *window)
{
    WidgetBlackboard *shown = board(window);
    QJsonArray shapes;
    if (const GraffitiSurface *surface = shownSurface(shown)) {
        for (const GraffitiShape &shape : surface->m_Shapes)
            shapes.append(QString::fromUtf8(QJsonDocument(surface->ShapeToJson(shape)).toJson(QJsonDocument::Compact)));
    }
    return {{"shapes", shapes},
            {"isIdle", BoardTestKit::isIdle(*shown)},
            {"area", QString("%1x%2").arg(shown->boardArea()->width()).arg(shown->boardArea()->height())}};
}

QJsonObject report()
{
    DialogClassroom *window = classroom();
    if (!window)
        return {{"isOpen", false}};
    const auto *start = window->findChild<QPushButton *>("PButtonStartClass");
    const auto *clock = window->findChild<QLabel *>("LabelDuration");
    QJsonArray tiles;
    for (WidgetMedia *tile : window->topMedia()) {
        if (!tile->isVacant())
            tiles.append(tileReport(tile));
    }
    QJsonArray online;
    QJsonArray marked;  // rows marked as holding the operating right
    QJsonArray cameraOn;  // rows whose camera is on
    for (int userId : {1001, 1002, 1003}) {
        const WidgetUser *row = window->userList()->findUserWidget(userId);
        if (row && row->m_IsOnline)
            online.append(userId);
        if (row && row->isAuthorizeChecked())
            marked.append(userId);
        if (row && row->m_CameraState == 1)
            cameraOn.append(userId);
    }
    return {{"isOpen", true},
            {"classingUserId", g_nClassingUserId},
            {"isStartVisible", start->isVisible()},
            {"isStartChecked", start->isChecked()},
            {"startToolTip", start->toolTip()},
            {"isClockVisible", clock->isVisible()},
            {"clock", clock->text()},
            {"classStart", window->classStart().toString("yyyy-MM-dd hh:mm:ss")},
            {"tiles", tiles},
            {"scene", window->currentScene()},
            {"boardPage", window->findChild<QStackedWidget *>("SWidgetBoard")->currentWidget()->objectName()},
            {"teaching", teachingReport(window)},
            {"online", online},
            {"operatorUserId", g_nOperatorUserId},
            {"marked", marked},
            {"cameraOn", cameraOn},
            {"isRecording", window->findChild<QCheckBox *>("CBoxRecord")->isChecked()},
            {"board", boardReport(window)}};
}

void chooseScene(DialogClassroom *window, int scene)
{
    const char *buttons[] = {"RButtonCoach", "RButtonTeaching", "RButtonHighQuality"};
    if (scene >= 1 && scene <= 3)
        QTest::mouseClick(window->findChild<QRadioButton *>(buttons[scene - 1]), Qt::LeftButton);
}

void clickRowButton(DialogClassroom *window, int userId, const char *button)
{
    if (WidgetUser *row = window->userList()->findUserWidget(userId))
        row->findChild<QPushButton *>(button)->click();
}

// Pressed on the member's strip tile, released on the window, as the teacher's mouse does.
void dragTile(DialogClassroom *window, int userId, const QString &target)
{
    WidgetMedia *to = window->findChild<WidgetMedia *>(target);
    for (WidgetMedia *tile : window->topMedia()) {
        if (to && tile->m_UserId == userId && tile->m_MediaType == 1) {
            QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
            QTest::mouseRelease(to, Qt::LeftButton, {}, to->rect().center());
            return;
        }
    }
}

// The next description dialog gets `text` and OK.
void describeNextRecording(const QString &text)
{
    ModalCloser::whenShown([text](QWidget *modal) {
        if (auto *dialog = qobject_cast<DialogRecordUpload *>(modal)) {
            dialog->findChild<QTextEdit *>("TEditDescribe")->setPlainText(text);
            dialog->findChild<QPushButton *>("PButtonOk")->click();
        }
    });
}

// A pen colour and width other than the first ones and the pen from the classroom's
// buttons, then a bent line over the shown surface, as the operator's mouse draws it.
void drawLine(DialogClassroom *window)
{
    window->findChild<QPushButton *>("PButtonPenColor_9")->click();
    window->findChild<QPushButton *>("PButtonPenWidth_3")->click();
    window->findChild<QPushButton *>("PButtonPen")->click();
    GraffitiSurface *surface = shownSurface(board(window));
    if (!surface)
        return;
    const QPoint from(surface->width() / 5, surface->height() / 4);
    const QPoint to(surface->width() * 3 / 4, surface->height() * 2 / 3);
    BoardTestKit::mouse(surface, QEvent::MouseButtonPress, from);
    for (int i = 1; i <= 12; ++i)
        BoardTestKit::mouse(surface, QEvent::MouseMove, from + (to - from) * i / 12 + QPoint(0, (i % 3) * 9));
    BoardTestKit::mouse(surface, QEvent::MouseButtonRelease, to);
}

// Saves the drawing area's pixels once the board is idle and says so; gives up with the
// window. The margins around the area follow each window's layout, not the class.
void saveBoard(const QString &path)
{
    auto *waiter = new QTimer(qApp);
    QObject::connect(waiter, &QTimer::timeout, [waiter, path] {
        DialogClassroom *window = classroom();
        if (window && !BoardTestKit::isIdle(*board(window)))
            return;
        if (window && board(window)->boardArea()->grab().save(path, "PNG"))
            say("board " + path);
        waiter->deleteLater();
    });
    waiter->start(20);
}

void run(const QString &command)
{
    DialogClassroom *window = classroom();
    if (command == "report")
        say("report " + QString::fromUtf8(QJsonDocument(report()).toJson(QJsonDocument::Compact)));
    else if (window && (command == "start" || command == "stop"))
        window->findChild<QPushButton *>("PButtonStartClass")->click();
    else if (window && command == "leave")
        window->close();
    else if (window && command.startsWith("scene "))
        chooseScene(window, command.section(' ', 1).toInt());
    else if (window && command.startsWith("grant "))
        clickRowButton(window, command.section(' ', 1).toInt(), "PButtonAuthorize");
    else if (window && command.startsWith("camera "))
        clickRowButton(window, command.section(' ', 1).toInt(), "PButtonCamera");
    else if (window && command.startsWith("drag "))
        dragTile(window, command.section(' ', 1, 1).toInt(), command.section(' ', 2, 2));
    else if (window && command.startsWith("share "))
        window->slot_cloud_share(8, command.section(' ', 1));
    else if (window && command == "record")
        window->findChild<QCheckBox *>("CBoxRecord")->click();
    else if (command.startsWith("describe "))
        describeNextRecording(command.section(' ', 1));
    else if (window && command == "draw")
        drawLine(window);
    else if (command.startsWith("board "))
        saveBoard(command.section(' ', 1));
    else if (command.startsWith("later "))
        laterClock().moveAhead(command.section(' ', 1).toLongLong());
    else
        runExtraCommand(command);
}

// The test-pattern camera is the last one the machine lists; no second camera.
void chooseTestPatternCamera()
{
    vz8capture *cameras = vz8capture::create();
    const int pattern = cameras->count() - 1;
    vz8capture::destory(cameras);
    g_pSettings->setValue("device_test/camer_index_0", pattern);
    g_pSettings->setValue("device_test/camer_index_1", pattern + 1);
}

void logIn(const QStringList &arguments)
{
    g_nUserId = arguments.at(1).toInt();
    g_strTicketId = arguments.at(6);
    handLoginTicketToMessages();
    g_strNickName = QString("member%1").arg(g_nUserId);
    g_strServerIp = arguments.at(2);
    g_strUdsServerIp = arguments.at(2);
    g_strChatServerHost = "127.0.0.1";
    g_nChatServerPort = arguments.at(3).toInt();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    QDir().mkpath(g_strAppDataPath);
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    g_pDialogTip = new DialogTip;
    chooseTestPatternCamera();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);  // the member says "closed" first
    const QStringList arguments = app.arguments();
    if (arguments.size() != 7) {
        std::fprintf(stderr, "usage: classroom_member USER_ID API_HOST:PORT CHAT_PORT COURSE_ID LESSON_ID TICKET\n");
        return 2;
    }
    logIn(arguments);
    Clock::install(&laterClock());
    ToneMicrophone::install();  // the link and the recording both capture

    MemberSide::readCommands(&app, &run, false);
    MemberSide::closeNotices(&app, MemberSide::Questions::Accepted);

    ClassroomEntrance entrance(&app);
    QObject::connect(&entrance, &ClassroomEntrance::signal_clssrm_enter_finished, [] { say("entered"); });
    CoursePeriodInfo lesson;
    lesson.cpiId = arguments.at(5).toInt();
    QTimer::singleShot(0, [&] { entrance.joinClass(arguments.at(4).toInt(), lesson, false); });

    // The classroom runs inside the entrance's reply slot; its end is its window going.
    bool hasSeenClassroom = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (classroom()) {
            hasSeenClassroom = true;
        } else if (hasSeenClassroom) {
            say("closed");
            app.quit();
        }
    });
    watch.start(50);
    const int result = app.exec();
    return result;
}
