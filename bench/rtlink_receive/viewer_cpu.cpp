#include "viewer_cpu.h"

#include "FakeMcu/FakeMcu.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace {

const unsigned first_sender_id = 21, viewer_id = 9;
const char *const stream_width = "640", *stream_height = "360", *stream_fps = "15";

QString member_program()
{
    return QCoreApplication::applicationDirPath() + "/bench_rtlink_member";
}

// Waits for a started process to end by itself; kills it after `timeout_ms`.
bool finished(QProcess &process, int timeout_ms)
{
    if (QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeout_ms))
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    process.kill();
    process.waitForFinished(2000);
    return false;
}

} // namespace

viewer_figures measure_viewer_cpu(int streams, int seconds)
{
    viewer_figures figures;
    FakeMcu mcu;
    if (!mcu.start()) {
        figures.error = "the fake MCU did not start";
        return figures;
    }
    const QString port = QString::number(mcu.port());
    QProcess senders;
    senders.start(member_program(), {"send", port, QString::number(first_sender_id), QString::number(streams),
                                     stream_width, stream_height, stream_fps});
    if (!QTest::qWaitFor([&] { return senders.readAllStandardOutput().contains("sending")
                                   || senders.state() == QProcess::NotRunning; }, 20000)
        || senders.state() == QProcess::NotRunning) {
        senders.kill();
        senders.waitForFinished(2000);
        figures.error = "the senders did not start their cameras";
        return figures;
    }
    QProcess viewer;
    viewer.start(member_program(), {"view", port, QString::number(viewer_id), QString::number(streams),
                                    QString::number(seconds)});
    const bool measured = finished(viewer, (seconds + 30) * 1000);
    senders.closeWriteChannel();
    finished(senders, 10000);
    const QStringList values = QString::fromUtf8(viewer.readAllStandardOutput()).simplified().split(' ');
    if (!measured || values.size() != 6) {
        figures.error = QString("the student did not see every camera (exit %1: %2)")
                            .arg(viewer.exitCode())
                            .arg(QString::fromUtf8(viewer.readAllStandardError().right(300)).simplified());
        return figures;
    }
    figures.cpu_seconds = values[1].toDouble();
    figures.wall_seconds = values[3].toDouble();
    figures.pictures = values[5].toLong();
    return figures;
}
