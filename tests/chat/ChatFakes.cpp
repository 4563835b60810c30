/*
 * Brings up the fake servers a chat test talks to, logs this process in against them and reads
 * back what they received. start loads the seed and opens the servers; logIn then needs their
 * ports, so it must come later. startAs runs both and waits until the joins and the word list have
 * arrived. After that messagesFrom and requestsOf filter the servers' records, so a test can
 * compare what the client really sent.
 */
#include "ChatFakes.h"

#include "ChatLogin.h"
#include "SimCourses.h"

#include "ClientAssembly.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/DataCenter.h"
#include "core/LoginState.h"
#include "core/PlatformApi.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

ChatFakes::ChatFakes() = default;
ChatFakes::~ChatFakes() = default;

bool ChatFakes::start(QString *error)
{
    // The client as main() puts it together: a chat's classroom card enters a classroom.
    ClientAssembly::install();
    if (!seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", error))
        return false;
    // The file server exists only from here on, so files is null before start and after a failed
    // seed load. It is declared after store and therefore destroyed before the folder it was
    // given.
    files = std::make_unique<FakeFileServer>(store.path());
    m_services = std::make_unique<SimServices>(seed);
    m_services->install(platform);
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    // The checks stop at the first server that fails, leaving the later ones unopened.
    if (!platform.listen() || !messages.listen() || !files->listen()) {
        *error = QStringLiteral("a fake server could not listen");
        return false;
    }
    return true;
}

bool ChatFakes::startAs(int userId, QString *error)
{
    if (!start(error))
        return false;
    logIn(userId);
    // Taken after logIn, which fills the course list; taken earlier it could count too few rooms.
    const int courses = DataCenter::instance()->courseIdList().size();
    DataCenter::instance()->queryKeywords();
    // qWaitFor keeps the event loop running between checks, which the network replies need; it
    // gives up after 10 seconds.
    const bool isReady = QTest::qWaitFor([&] {
        // The join counts are added up and must equal the number of courses: with three courses
        // the sum has to reach 3. The personal room is checked apart.
        int joined = 0;
        for (int course : DataCenter::instance()->courseIdList())
            joined += messages.joinedCount(course);
        // The first seeded word serves as the probe: the list counts as loaded once checkKeywords
        // turns false for it. The seed must hold at least one word, since first() needs a
        // non-empty array.
        return joined == courses && messages.joinedCount(FriendRoomId) > 0
               && !DataCenter::instance()->checkKeywords(seed.keywords().first().toString());
    }, 10000);
    if (!isReady)
        *error = QStringLiteral("the rooms or the sensitive words never came");
    return isReady;
}

void ChatFakes::logIn(int userId)
{
    ChatLogin::logIn(seed, userId, platform.hostAndPort(), messages.port(), files->port(),
                     QString::fromLatin1(messages.issueTicket(quint32(userId))));
    ChatClient *client = ChatClient::instance();
    // A named copy, because constData() points into it and the pointer is used by every join
    // below.
    const QByteArray host = g_strChatServerHost.toLatin1();
    client->joinRoom(userId, FriendRoomId, host.constData(), messages.port());
    for (const QJsonValue &course : seed.courses()) {
        // The same test as in ChatLogin's fillCourses, so the rooms joined match the courses
        // startAs counts.
        if (SimCourses::joinType(course.toObject(), userId) != 0)
            client->joinRoom(userId, course.toObject().value("ciId").toInt(), host.constData(), messages.port());
    }
}

QList<QJsonObject> ChatFakes::messagesFrom(int userId) const
{
    QList<QJsonObject> sent;
    for (const FakeMessageServer::Received &message : messages.received()) {
        // Text that is not a JSON object still adds an entry, an empty object, so the list keeps
        // one entry for each message of the user.
        if (message.uiId == quint32(userId))
            sent << QJsonDocument::fromJson(message.text).object();
    }
    return sent;
}

QList<FakeRequest> ChatFakes::requestsOf(const QString &method, const QString &service) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : platform.requests()) {
        // An empty service matches every service; the method must always be equal.
        if (request.method == method && (service.isEmpty() || request.service == service))
            matching << request;
    }
    return matching;
}
