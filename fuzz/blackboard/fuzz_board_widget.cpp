// Board messages as a peer's link delivers them, applied by a whole board: whatever the
// bytes say, the board neither crashes nor touches a file outside its two folders.
#include "RoomMessageInput.h"
#include "blackboard/WidgetBlackboard.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Qt's own JSON parser leaks a few bytes on some malformed documents, and the font cache
// keeps what it loads for the process's life; those are the toolkit's and must not end
// the run.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt5Core.so\nleak:libfontconfig.so\nleak:libQt5Gui.so\nleak:libqoffscreen.so";
}

namespace {

constexpr int kOperator = 1001;
// Shapes pile up from input to input; the board starts afresh now and then so that a
// long run keeps its pace.
constexpr int kInputsPerBoard = 64;

struct Harness
{
    Harness()
    {
        g_strAppDataPath = data.path() + "/";
        g_nUserId = 1002;
        g_nOperatorUserId = g_nClassingUserId = kOperator;
        g_nRoomId = 2001;
        // Nothing listens there: a download fails instead of fetching anything.
        g_strFileServerHost = "127.0.0.1";
        g_nFileServerPort = 9;
        board.resize(800, 360);
        board.show();
        board.slot_TimerMcuJson_StartStop(false);
        // Notices close at once instead of after two seconds.
        QObject::connect(&notices, &QTimer::timeout, [] {
            if (auto *box = dynamic_cast<DialogTip *>(QApplication::activeModalWidget()))
                box->reject();
        });
        notices.start(0);
    }

    QTemporaryDir data;
    WidgetBlackboard board;
    QTimer notices;
    int inputs = 0;
};

// The application and the board live as long as the process: destroyed at exit, after
// the toolkit's own thread storage, they would crash the run's end.
Harness *harness()
{
    static int argc = 1;
    static char name[] = "fuzz_board_widget";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication *app = new QApplication(argc, argv);
    static Harness *instance = new Harness;
    Q_UNUSED(app);
    return instance;
}

// Everything the board writes lies in "graffiti_temp/" or in a room folder of an uploader.
void checkFiles(const QString &root)
{
    static const QRegularExpression allowed(QStringLiteral("^(graffiti_temp|chats/2001/-?[0-9]+)/[^/]+$"));
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString relative = it.next().mid(root.size() + 1);
        if (!allowed.match(relative).hasMatch())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    Harness *h = harness();
    QJsonObject message;
    if (!readRoomMessageInput(data, size, message))
        return 0;
    // From the operator, so that every code reaches the surfaces.
    message.insert("sendUserId", QString::number(kOperator));
    h->board.slot_McuGraffiti(message);
    h->board.slot_TimerMcuJson_timeout();
    QCoreApplication::processEvents();
    if (++h->inputs % 16 == 0)
        h->board.grab();
    if (h->inputs % kInputsPerBoard == 0)
        h->board.slot_GraffitiInitAgain();
    checkFiles(h->data.path());
    return 0;
}
