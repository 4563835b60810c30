/*
 * The child's end of a line protocol: it prints lines, cuts standard input into command lines and
 * reports closed message boxes as lines. Reading and box closing run from the event loop in
 * objects parented to the owner, so they stop when the owner is destroyed.
 */
#include "MemberSide.h"

#include "NoticeRecorder.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>

#include <unistd.h>

namespace MemberSide {

void say(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
    // Output to a pipe is buffered in blocks, so an unflushed line would stay in this process.
    std::fflush(stdout);
}

void readCommands(QObject *owner, std::function<void(const QString &)> run, bool quitAtEnd)
{
    auto *input = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, owner);
    // Kept between reads, since one read can end inside a line: "a\nb" runs "a" and keeps "b".
    auto pending = std::make_shared<QByteArray>();
    QObject::connect(input, &QSocketNotifier::activated, input, [input, pending, run, quitAtEnd] {
        char bytes[512];
        const ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
        if (count <= 0) {
            // A descriptor at its end stays readable, so an enabled notifier would keep firing.
            input->setEnabled(false);
            if (quitAtEnd)
                QCoreApplication::quit();
            return;
        }
        pending->append(bytes, int(count));
        for (int end = pending->indexOf('\n'); end >= 0; end = pending->indexOf('\n')) {
            const QString line = QString::fromUtf8(pending->left(end)).trimmed();
            pending->remove(0, end + 1);
            run(line);
        }
    });
}

void closeNotices(QObject *owner, Questions questions)
{
    auto *recorder = new NoticeRecorder;
    recorder->setParent(owner);
    recorder->acceptConfirmations(questions == Questions::Accepted);
    QObject::connect(recorder, &NoticeRecorder::signal_box_closed, [](const QString &text, bool accepted) {
        if (!accepted)
            say("notice " + text);
    });
}

} // namespace MemberSide
