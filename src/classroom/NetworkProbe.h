#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <atomic>

// Pings the classroom's media server once and reports the quality for the bottom bar.
// The ping runs on a thread of its own, never on the GUI thread, with an argument list
// (no shell), one at a time, and is killed once it has run for a second. Only an IP
// address or a plain host name (letters, digits, dots, inner hyphens) is pinged; any
// other target is "差" without running anything.
class NetworkProbe : public QObject
{
    Q_OBJECT
public:
    // The ping program to run: the installed one unless a test hands in a stand-in.
    explicit NetworkProbe(QString program = installedProgram(), QObject *parent = nullptr);
    // Waits for a ping that still runs (at most about a second).
    ~NetworkProbe() override;

    // Starts one probe of `host`; false when one still runs (this tick is skipped) or the
    // target is refused (then signal_quality("差") follows all the same).
    bool probe(const QString &host);

    // The arguments of one echo request with a one-second reply limit.
    static QStringList arguments(const QString &host);
    static bool isPingableHost(const QString &host);

    static constexpr int probeLimitMs = 1000;

    // The program the probes made from now on run ("ping" unless installed); an empty
    // name brings "ping" back. Process-wide, GUI thread; for tests of the windows.
    static void installProgram(const QString &program);
    static QString installedProgram();

signals:
    // The quality text, on the thread that owns the probe.
    void signal_quality(const QString &quality);

private:
    static QByteArray runPing(const QString &program, const QStringList &arguments);

    const QString m_program;
    QThreadPool m_pool;
    std::atomic<bool> m_isRunning{false};
};
