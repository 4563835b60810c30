#pragma once

#include "vz8msgs.h"

#include <QDateTime>
#include <QJsonObject>
#include <QObject>

class QTimer;

// Keeps an account logged in on one computer at a time: a connection of its own to
// room 100000 announces this login's time to every login of the account, and an
// announcement with another time means another login happened: signal_SelfLogin.
class ForOneLogin : public QObject, public vz8msg::msg_observer
{
    Q_OBJECT
public:
    // `loginTime` is now for the program; tests give two logins distinct times.
    explicit ForOneLogin(QObject *parent = nullptr, const QDateTime &loginTime = QDateTime::currentDateTime());
    ~ForOneLogin() override;

signals:
    void signal_SelfLogin();

    void signal_recieved_msg(QJsonObject obj);
    void signal_connect2msgs_state(int state);
    void signal_disconnect_from_msgs();

private slots:
    void slot_recieved_msg(QJsonObject obj);
    void slot_connect2msgs_state(int state);
    void slot_disconnect_from_msgs();

private:
    void recieved_msg(const char *text, unsigned int length, unsigned int senderId) override;
    void connect2msgs_state(int state) override;
    void disconnect_from_msgs() override;

    void createClient();
    void announce();
    void showLoggedInElsewhere();
    // Closes the connection for good, once another login was reported.
    void end();

    const QDateTime m_loginTime;
    const unsigned int m_userId;       // the account, g_nUserId when the watch was made
    vz8msg::vz8msgs *client = nullptr; // owned; the connection to room 100000
    QTimer *m_recreateTimer;           // child; delays the next client after a failure
    int m_recreateDelayMs;
    bool m_hasEnded = false;
};
