/*
 * Tracks one payment at a time by numbering order requests and comparing the numbers when replies
 * arrive. The calls run placeOrder(), watch() with that reply's tag, then takePaid() with the tag
 * from statusTag(). The timer only emits a tick: sending the status query, checking the window and
 * calling stop() are left to the owner.
 */
#include "payments/QrPayPoll.h"

#include "payments/PaymentRequests.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QVariant>

namespace {

qint64 steadyNowMs()
{
    // One clock serves every poll and starts at its first reading; only differences between
    // readings are used, so its zero does not matter.
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

QrPayPoll::QrPayPoll(int periodMs, qint64 windowMs, QObject *parent)
    : QObject(parent), m_windowMs(windowMs), m_clock(steadyNowMs)
{
    m_timer.setInterval(periodMs);
    connect(&m_timer, &QTimer::timeout, this, &QrPayPoll::signal_tick);
}

void QrPayPoll::setClock(Clock clock)
{
    // Calling an empty std::function throws, so an empty clock falls back to the steady one.
    m_clock = clock ? std::move(clock) : Clock(steadyNowMs);
}

void *QrPayPoll::placeOrder(const QString &amount)
{
    // Counting up first makes the first tag 1, so a null tag never matches an order. The amount
    // waits in m_pendingAmount, and amount() keeps naming the watched order until watch() accepts
    // the new one.
    ++m_orderSerial;
    m_pendingAmount = amount;
    return tagOf(m_orderSerial);
}

bool QrPayPoll::isLatestOrder(void *orderTag) const
{
    return orderTag == tagOf(m_orderSerial);
}

bool QrPayPoll::watch(void *orderTag, const QString &orderId)
{
    if (!isLatestOrder(orderTag))
        return false;
    // Serials of watched orders share the count of order requests, so a tag can
    // never name two watches.
    m_watchSerial = m_orderSerial;
    m_orderId = orderId;
    m_amount = m_pendingAmount;
    m_isPaidTaken = false;
    m_startMs = m_clock();
    // Starting a running timer restarts it, so a new order gets a full period before its first
    // tick.
    m_timer.start();
    return true;
}

void QrPayPoll::stop()
{
    // The watch serial stays, so a status reply already on its way can still be taken as paid.
    m_timer.stop();
}

void *QrPayPoll::statusTag() const
{
    return tagOf(m_watchSerial);
}

bool QrPayPoll::takePaid(const QJsonObject &reply, void *statusTag)
{
    // Before the first watch statusTag() is null and would equal tagOf(0), hence the separate test
    // for serial 0.
    if (m_watchSerial == 0 || statusTag != tagOf(m_watchSerial) || m_isPaidTaken)
        return false;
    if (!isPaidReply(reply))
        return false;
    m_isPaidTaken = true;
    return true;
}

bool QrPayPoll::isPaidReply(const QJsonObject &reply)
{
    // A status reply without a code is the platform's success as every other reply's.
    if (reply.isEmpty() || !PaymentRequests::isCodeZero(reply))
        return false;
    const QJsonValue rows = reply.value("body").toObject().value("rows");
    return rows.isArray() && !rows.toArray().isEmpty();
}

qint64 QrPayPoll::elapsedMs() const
{
    return m_clock() - m_startMs;
}

void *QrPayPoll::tagOf(int serial)
{
    // The pointer only carries the number and must never be dereferenced.
    return reinterpret_cast<void *>(static_cast<quintptr>(serial));
}
