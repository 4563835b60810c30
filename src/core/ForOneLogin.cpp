#include "core/ForOneLogin.h"

#include "core/ChatMessageParser.h"
#include "core/ChatMessageType.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QTimer>

namespace {
// A server that is down is asked again after this delay, doubling up to the limit.
constexpr int firstRecreateDelayMs = 250;
constexpr int maxRecreateDelayMs = 4000;
} // namespace

ForOneLogin::ForOneLogin(QObject *parent, const QDateTime &loginTime)
    : QObject(parent), m_loginTime(loginTime), m_userId(static_cast<unsigned int>(g_nUserId)),
      m_recreateTimer(new QTimer(this)), m_recreateDelayMs(firstRecreateDelayMs)
{
    qInfo() << "ForOneLogin::ForOneLogin";
    m_recreateTimer->setSingleShot(true);
    connect(m_recreateTimer, &QTimer::timeout, this, &ForOneLogin::createClient);
    // Automatic connections: the callbacks come from the library's thread.
    connect(this, &ForOneLogin::signal_recieved_msg, this, &ForOneLogin::slot_recieved_msg);
    connect(this, &ForOneLogin::signal_connect2msgs_state, this, &ForOneLogin::slot_connect2msgs_state);
    connect(this, &ForOneLogin::signal_disconnect_from_msgs, this, &ForOneLogin::slot_disconnect_from_msgs);
    createClient();
}

ForOneLogin::~ForOneLogin()
{
    qInfo() << "ForOneLogin::~ForOneLogin";
    delete client; // waits for a callback in flight; none comes after
}

void ForOneLogin::createClient()
{
    if (m_hasEnded)
        return;
    delete client;
    client = vz8msg::vz8msgs::create(this, m_userId, SingleLoginRoomId,
                                     g_strChatServerHost.toLatin1().constData(),
                                     static_cast<unsigned short>(g_nChatServerPort));
    if (!client)
        slot_disconnect_from_msgs(); // no client reports anything: try again later
}

void ForOneLogin::recieved_msg(const char *text, unsigned int, unsigned int senderId)
{
    qInfo() << "ForOneLogin::recieved_msg";
    if (!text || QByteArray(text) == "keepAlive")
        return;
    // Only the account's own logins speak in this room; the server names who sent.
    if (senderId != m_userId) {
        qInfo() << "ForOneLogin::recieved_msg:sent by" << senderId;
        return;
    }
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(text), &error);
    if (error.error != QJsonParseError::NoError) {
        qInfo() << "ForOneLogin::recieved_msg:1";
        return;
    }
    if (!document.isObject()) {
        qInfo() << "ForOneLogin::recieved_msg:2";
        return;
    }
    emit signal_recieved_msg(document.object());
}

void ForOneLogin::connect2msgs_state(int state)
{
    qInfo() << "ForOneLogin::connect2msgs_state:state=" << state;
    emit signal_connect2msgs_state(state);
}

void ForOneLogin::disconnect_from_msgs()
{
    qInfo() << "ForOneLogin::disconnect_from_msgs";
    emit signal_disconnect_from_msgs();
}

void ForOneLogin::slot_connect2msgs_state(int state)
{
    qInfo() << "ForOneLogin::slot_connect2msgs_state:state=" << state;
    if (state != 1) {
        slot_disconnect_from_msgs();
        return;
    }
    m_recreateDelayMs = firstRecreateDelayMs;
    announce();
}

void ForOneLogin::slot_disconnect_from_msgs()
{
    qInfo() << "ForOneLogin::slot_disconnect_from_msgs";
    if (m_hasEnded)
        return;
    // The old client goes now; the new one comes after a delay, so a server that is
    // down is not hammered.
    delete client;
    client = nullptr;
    if (m_recreateTimer->isActive())
        return;
    m_recreateTimer->start(m_recreateDelayMs);
    m_recreateDelayMs = qMin(m_recreateDelayMs * 2, maxRecreateDelayMs);
}

void ForOneLogin::announce()
{
    if (!client)
        return;
    const QJsonObject announcement{{"content", m_loginTime.toString(ChatMessageParser::timeFormat)},
                                   {"sendUserId", QString::number(g_nUserId)}};
    const QByteArray text = QJsonDocument(announcement).toJson(QJsonDocument::Indented).replace('\n', "");
    client->send(text.constData(), QByteArray::number(g_nUserId).constData());
}

void ForOneLogin::slot_recieved_msg(QJsonObject obj)
{
    qInfo().noquote() << "ForOneLogin::slot_recieved_msg:obj="
                      << QJsonDocument(obj).toJson(QJsonDocument::Compact);
    const int sender = obj.value("sendUserId").toString().toInt();
    if (m_hasEnded || sender != static_cast<int>(m_userId)
        || obj.value("content").toString() == m_loginTime.toString(ChatMessageParser::timeFormat))
        return;
    // This login is over: a reconnect while the notice is open must not announce it again
    // and send the newer login away.
    end();
    emit signal_SelfLogin();
    showLoggedInElsewhere();
}

void ForOneLogin::end()
{
    m_hasEnded = true;
    m_recreateTimer->stop();
    delete client;
    client = nullptr;
}

void ForOneLogin::showLoggedInElsewhere()
{
    if (!g_pDialogTip)
        return;
    ReplyNotice::showShared(QStringLiteral("账号在其他地方登录！"), 0);
}
