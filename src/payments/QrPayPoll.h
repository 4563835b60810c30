#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

// The watch over one QR payment: the order whose code is on screen, a tick every
// period while it is watched, and the window after which its payer is no longer
// waited for. Every QR payment of the client runs on one of these.
//
// Replies are matched to what they answer. An order request gets a tag (placeOrder);
// only the reply of the latest one may put its code on screen (watch), so a slow reply
// to a replaced amount or pay way never wins. A status query carries the tag of the
// order it asked about (statusTag); takePaid counts it only for the order watched
// now, and only once. Tags travel as the request's user pointer.
//
// The clock is injected so tests step time instead of waiting for it.
class QrPayPoll : public QObject
{
    Q_OBJECT
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<qint64()>;

    // The purchase and order-payment dialogs ask for their order's status every 8 s and
    // wait a minute for the payer.
    static constexpr int kDialogPeriodMs = 8000;
    static constexpr qint64 kDialogWindowMs = 60000;

    // `windowMs`: polling is over once more than that has passed since the code came.
    QrPayPoll(int periodMs, qint64 windowMs, QObject *parent = nullptr);

    void setClock(Clock clock);

    // A new order request for `amount` (the text sent); its reply carries the tag.
    void *placeOrder(const QString &amount);
    // The latest order request's reply gave `orderId`: watch it from now on, ticking,
    // and return true. False, and nothing changed, for the reply of an older request.
    bool watch(void *orderTag, const QString &orderId);
    bool isLatestOrder(void *orderTag) const;

    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    // The order watched (or last watched) and the amount it was placed for.
    const QString &orderId() const { return m_orderId; }
    const QString &amount() const { return m_amount; }
    // The tag a status query of the watched order carries.
    void *statusTag() const;

    // True exactly once per watched order: the reply answers a query of that order,
    // and the platform lists it as paid (`code` 0 or none, and at least one row).
    bool takePaid(const QJsonObject &reply, void *statusTag);
    static bool isPaidReply(const QJsonObject &reply);

    qint64 elapsedMs() const;
    bool isWindowOver() const { return elapsedMs() > m_windowMs; }

signals:
    void signal_tick();

private:
    static void *tagOf(int serial);

    QTimer m_timer;
    qint64 m_windowMs;
    Clock m_clock;
    int m_orderSerial = 0;      // of the latest order request
    QString m_pendingAmount;    // of the latest order request
    int m_watchSerial = 0;      // of the order watched; 0 before the first
    QString m_orderId;
    QString m_amount;
    qint64 m_startMs = 0;
    bool m_isPaidTaken = false;
};
