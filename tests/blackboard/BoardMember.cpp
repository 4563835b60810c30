// One member's board in a process of its own, fed only by its room link, for the board's
// end-to-end test (the board's state is process-wide: login, room, operator).
//
//   board_member USER_ID ROOM_ID MCU_PORT FILE_SERVER_PORT OPERATOR_ID
//
// It joins the room, prints "joined", and reads commands, one a line, from standard input:
// "ask" sends the state and shapes requests (71, 108) to the operator as a newcomer's
// classroom does; "grab COUNT PATH" waits until COUNT board messages have arrived, the
// queue is empty and no transfer runs, saves the board's pixels to PATH and prints
// "grabbed PATH". Notices are closed and printed as "notice <text>".
#include "BoardLink.h"
#include "BoardTestKit.h"
#include "MemberSide.h"

#include "blackboard/BoardMessage.h"
#include "blackboard/WidgetBlackboard.h"
#include "blackboard/WidgetGraffitiAdapt.h"
#include "blackboard/WidgetGraffitiOriginal.h"
#include "core/LoginState.h"
#include "core/RoomMessageType.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

namespace {

using BoardTestKit::isIdle;
using MemberSide::say;

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 6) {
        std::fprintf(stderr, "usage: board_member USER_ID ROOM_ID MCU_PORT FILE_SERVER_PORT OPERATOR_ID\n");
        return 2;
    }
    g_nUserId = arguments.at(1).toInt();
    g_nRoomId = arguments.at(2).toInt();
    g_strFileServerHost = "127.0.0.1";
    g_nFileServerPort = arguments.at(4).toInt();
    g_nOperatorUserId = g_nClassingUserId = arguments.at(5).toInt();
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    QDir().mkpath(g_strAppDataPath);

    WidgetBlackboard board;
    const QSize desktop = QGuiApplication::primaryScreen()->geometry().size();
    board.resize(desktop.width(), desktop.height() - 240);
    board.show();
    BoardLink link(&board, unsigned(g_nUserId), unsigned(g_nRoomId), quint16(arguments.at(3).toUInt()));
    QObject::connect(&link, &BoardLink::signal_joined, [] { say("joined"); });

    MemberSide::closeNotices(&app);

    // A grab waits for its messages; one at a time.
    int grabCount = -1;
    QString grabPath;
    QTimer grabber;
    QObject::connect(&grabber, &QTimer::timeout, [&] {
        if (grabCount < 0 || link.receivedCount() < grabCount || !isIdle(board))
            return;
        board.grab().save(grabPath, "PNG");
        say("grabbed " + grabPath);
        grabCount = -1;
    });
    grabber.start(20);

    auto run = [&](const QString &line) {
        const QStringList words = line.split(' ');
        if (words.first() == "ask") {
            for (int code : {int(RoomBoardStateRequest), int(RoomBoardShapesRequest)})
                link.send(BoardMessage::request(code, g_nUserId), QString::number(g_nClassingUserId));
        } else if (words.first() == "grab" && words.size() == 3) {
            grabCount = words.at(1).toInt();
            grabPath = words.at(2);
        }
    };
    MemberSide::readCommands(&app, run);
    return app.exec();
}
