/*
 * Judges a host by one ping: probe checks the host, takes the running flag and hands runPing to
 * the one-thread pool, and PingReply turns the output into the quality text. The result comes back
 * through a queued call, so signal_quality is emitted on this object's thread and after probe has
 * returned. The atomic flag is shared by both threads; program and arguments are copied into the
 * worker's lambda.
 */
#include "NetworkProbe.h"

#include "PingReply.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMetaObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <utility>

namespace {

QString &installedProbeProgram()
{
    static QString program;
    return program;
}

} // namespace

void NetworkProbe::installProgram(const QString &program)
{
    installedProbeProgram() = program;
}

QString NetworkProbe::installedProgram()
{
    return installedProbeProgram().isEmpty() ? QStringLiteral("ping") : installedProbeProgram();
}

NetworkProbe::NetworkProbe(QString program, QObject *parent)
    : QObject(parent), m_program(std::move(program))
{
    m_pool.setMaxThreadCount(1);
}

NetworkProbe::~NetworkProbe()
{
    // The worker writes m_isRunning through this, so the object must outlive it.
    m_pool.waitForDone();
}

QStringList NetworkProbe::arguments(const QString &host)
{
    return {QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-W"), QStringLiteral("1"), host};
}

bool NetworkProbe::isPingableHost(const QString &host)
{
    if (QHostAddress(host).protocol() != QAbstractSocket::UnknownNetworkLayerProtocol)
        return !host.contains(QLatin1Char('%')); // no scope: nothing but the address
    static const QRegularExpression plainName(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$"));
    // A name must start with a letter or digit, so ping never takes it for an option such as "-f".
    return host.size() <= 253 && plainName.match(host).hasMatch();
}

bool NetworkProbe::probe(const QString &host)
{
    if (!isPingableHost(host)) {
        QMetaObject::invokeMethod(this, [this] { emit signal_quality(PingReply::quality(-1)); },
                                  Qt::QueuedConnection);
        return false;
    }
    // Tests and sets in one step; a call during a running ping returns false and emits nothing.
    if (m_isRunning.exchange(true))
        return false;
    const QString program = m_program;
    const QStringList args = arguments(host);
    m_pool.start([this, program, args] {
        const QString quality = PingReply::qualityOf(runPing(program, args));
        // Cleared before the signal is queued, so a slot of signal_quality can start the next
        // probe.
        m_isRunning = false;
        QMetaObject::invokeMethod(this, [this, quality] { emit signal_quality(quality); }, Qt::QueuedConnection);
    });
    return true;
}

// On the pool's thread: the output of one ping, cut off at the probe's limit.
QByteArray NetworkProbe::runPing(const QString &program, const QStringList &arguments)
{
    QElapsedTimer clock;
    clock.start();
    QProcess ping;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C")); // "time=", whatever the user's language
    ping.setProcessEnvironment(environment);
    ping.start(program, arguments, QIODevice::ReadOnly);
    if (!ping.waitForStarted(probeLimitMs))
        return QByteArray();
    // Starting counts towards the limit: 200 ms spent there leave 800 for the reply.
    const int leftMs = probeLimitMs - static_cast<int>(clock.elapsed());
    if (leftMs <= 0 || !ping.waitForFinished(leftMs)) {
        ping.kill();
        ping.waitForFinished(probeLimitMs);
    }
    // Also reached after a kill, so a reply printed before the limit still counts.
    return ping.readAllStandardOutput();
}
