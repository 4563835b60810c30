#include "core/DialogTip.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "vz8msgs.h"

#include "FakeMessageServer/FakeMessageServer.h"

#include "ModalCloser.h"
#include "RawMessageClient.h"
#include "TestMain.h"

#include <QLabel>
#include <QSignalSpy>

#include <memory>

namespace {
constexpr quint32 singleLoginRoom = 100000;
const QDateTime firstLoginTime(QDate(2026, 5, 1), QTime(9, 0, 0));
} // namespace

class tst_ForOneLogin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void laterLoginSendsTheEarlierOneAway();
    void loginsOfTheSameSecondDoNotSeeEachOther();
    void otherUsersAndOwnEchoAreIgnored();
    void reconnectsAndAnnouncesAgain();
    void olderLoginComingBackSendsTheNewerAway();
    void forgedAnnouncementChangesNothing();
    void reportedLoginAnnouncesNoMore();

private:
    std::unique_ptr<FakeMessageServer> m_server;
};

void tst_ForOneLogin::init()
{
    m_server = std::make_unique<FakeMessageServer>();
    QVERIFY(m_server->listen());
    g_strChatServerHost = "127.0.0.1";
    g_nChatServerPort = m_server->port();
    g_nUserId = 55;
    g_strTicketId = QString::fromLatin1(m_server->issueTicket(55));
    handLoginTicketToMessages();
}

void tst_ForOneLogin::cleanup()
{
    delete g_pDialogTip;
    g_pDialogTip = nullptr;
    m_server.reset();
}

void tst_ForOneLogin::laterLoginSendsTheEarlierOneAway()
{
    g_pDialogTip = new DialogTip;
    ForOneLogin first(nullptr, firstLoginTime);
    QSignalSpy firstOut(&first, &ForOneLogin::signal_SelfLogin);
    // The first login has announced itself before the second one exists.
    QTRY_COMPARE(m_server->received().size(), 1);
    QCOMPARE(m_server->received().first().receiver, QString("55"));

    QString notice;
    ModalCloser::whenShown([&notice](QWidget *modal) {
        notice = modal->findChild<QLabel *>("LabelContent")->text();
        modal->close();
    });
    ForOneLogin second(nullptr, firstLoginTime.addSecs(60));
    QSignalSpy secondOut(&second, &ForOneLogin::signal_SelfLogin);
    QVERIFY(firstOut.wait());
    QCOMPARE(notice, QString("账号在其他地方登录！"));
    QCOMPARE(secondOut.size(), 0);
}

void tst_ForOneLogin::loginsOfTheSameSecondDoNotSeeEachOther()
{
    ForOneLogin first(nullptr, firstLoginTime);
    ForOneLogin second(nullptr, firstLoginTime);
    QSignalSpy firstOut(&first, &ForOneLogin::signal_SelfLogin);
    QSignalSpy secondOut(&second, &ForOneLogin::signal_SelfLogin);
    QTRY_COMPARE(m_server->received().size(), 2);
    QTest::qWait(200); // the deliveries of both announcements
    QCOMPARE(firstOut.size() + secondOut.size(), 0);
}

void tst_ForOneLogin::otherUsersAndOwnEchoAreIgnored()
{
    ForOneLogin watch(nullptr, firstLoginTime);
    QSignalSpy out(&watch, &ForOneLogin::signal_SelfLogin);
    QTRY_COMPARE(m_server->received().size(), 1); // its own announcement, echoed back to it

    // Messages that reach the watch's user in the room but are no other login of it.
    struct Silent : vz8msg::msg_observer
    {
        void recieved_msg(const char *, unsigned int, unsigned int) override {}
        void connect2msgs_state(int) override {}
        void disconnect_from_msgs() override {}
    } silent;
    std::unique_ptr<vz8msg::vz8msgs> sender(
        vz8msg::vz8msgs::create(&silent, 55, singleLoginRoom, "127.0.0.1", m_server->port()));
    for (const char *text : {R"({"content":"2026-05-01 10:00:00","sendUserId":"56"})",
                             R"({"content":"2026-05-01 10:00:00"})", R"(["2026-05-01 10:00:00","55"])",
                             "not json", R"({"content":"2026-05-01 09:00:00","sendUserId":"55"})"})
        QCOMPARE(sender->send(text, "55"), 0);
    QTRY_COMPARE(m_server->received().size(), 6);
    QTest::qWait(200); // the deliveries
    QCOMPARE(out.size(), 0);
}

void tst_ForOneLogin::reconnectsAndAnnouncesAgain()
{
    ForOneLogin watch(nullptr, firstLoginTime);
    QSignalSpy out(&watch, &ForOneLogin::signal_SelfLogin);
    QTRY_COMPARE(m_server->received().size(), 1);
    QCOMPARE(m_server->joinedCount(singleLoginRoom), 1);

    m_server->dropConnections();
    QCOMPARE(m_server->joinedCount(singleLoginRoom), 0);
    // A new connection to the room, and the same login time told again.
    QTRY_COMPARE(m_server->received().size(), 2);
    QCOMPARE(m_server->joinedCount(singleLoginRoom), 1);
    QCOMPARE(m_server->received().at(1).text, m_server->received().at(0).text);
    QCOMPARE(out.size(), 0);
}

void tst_ForOneLogin::olderLoginComingBackSendsTheNewerAway()
{
    // The first login is offline: the server takes nobody into the room.
    m_server->setRefuseJoins(true);
    ForOneLogin first(nullptr, firstLoginTime);
    QSignalSpy firstOut(&first, &ForOneLogin::signal_SelfLogin);
    QSignalSpy firstAttempts(&first, &ForOneLogin::signal_connect2msgs_state);
    // After the third refusal the first login waits a second before it tries again.
    QTRY_COMPARE(firstAttempts.size(), 3);

    m_server->setRefuseJoins(false);
    ForOneLogin second(nullptr, firstLoginTime.addSecs(3600));
    QSignalSpy secondOut(&second, &ForOneLogin::signal_SelfLogin);
    // The newer login announces itself while the older one is still away.
    QTRY_COMPARE(m_server->received().size(), 1);
    QCOMPARE(m_server->joinedCount(singleLoginRoom), 1);

    // The older login reconnects with its own, older time: the newer one is sent away.
    QVERIFY(secondOut.wait(5000));
    QCOMPARE(m_server->received().size(), 2);
    QVERIFY(m_server->received().at(1).text.contains("2026-05-01 09:00:00"));
    QCOMPARE(firstOut.size(), 0);
}

void tst_ForOneLogin::forgedAnnouncementChangesNothing()
{
    ForOneLogin watch(nullptr, firstLoginTime);
    QSignalSpy out(&watch, &ForOneLogin::signal_SelfLogin);
    QTRY_COMPARE(m_server->received().size(), 1);

    // Another account cannot join as this one, and what it says in this one's name is
    // delivered as its own: the watch stays.
    RawMessageClient impostor;
    QVERIFY(!impostor.join(m_server->port(), 55, singleLoginRoom, m_server->issueTicket(909)));
    RawMessageClient attacker;
    QVERIFY(attacker.join(m_server->port(), 909, singleLoginRoom, m_server->issueTicket(909)));
    attacker.send("55", R"({"content":"2026-05-01 10:00:00","sendUserId":"55"})");
    QTRY_COMPARE(m_server->received().size(), 2);
    QTest::qWait(300); // its delivery
    QCOMPARE(out.size(), 0);
    QCOMPARE(m_server->joinedCount(singleLoginRoom), 2);
}

void tst_ForOneLogin::reportedLoginAnnouncesNoMore()
{
    g_pDialogTip = new DialogTip;
    auto first = std::make_unique<ForOneLogin>(nullptr, firstLoginTime);
    QSignalSpy firstOut(first.get(), &ForOneLogin::signal_SelfLogin);
    QTRY_COMPARE(m_server->received().size(), 1);

    // While the notice is open the connections break and come back: the login that was
    // sent away is over and tells its time no more, so the newer one stays.
    int joinedWhileOpen = -1;
    ModalCloser::whenShown([&](QWidget *modal) {
        QTRY_COMPARE(m_server->joinedCount(singleLoginRoom), 1);
        ModalCloser::reject(); // the newer login's notice, should it be sent away too
        m_server->dropConnections();
        QTest::qWait(1500);
        joinedWhileOpen = m_server->joinedCount(singleLoginRoom);
        modal->close();
    });
    ForOneLogin second(nullptr, firstLoginTime.addSecs(60));
    QSignalSpy secondOut(&second, &ForOneLogin::signal_SelfLogin);
    QVERIFY(firstOut.wait());
    QCOMPARE(joinedWhileOpen, 1);
    QCOMPARE(secondOut.size(), 0);
    for (const FakeMessageServer::Received &received : m_server->received().mid(2))
        QVERIFY2(!received.text.contains("09:00:00"), received.text.constData());
}

KUVO_TEST_MAIN(tst_ForOneLogin)
#include "tst_ForOneLogin.moc"
