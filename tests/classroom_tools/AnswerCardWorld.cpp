#include "AnswerCardWorld.h"

#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "core/Startup.h"

#include "vz8msgs.h"

#include <QDir>

#include <dlfcn.h>

#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>

// Hands the library's callbacks (from its thread) to the member's thread.
class RoomMember::Observer : public vz8msg::msg_observer
{
public:
    explicit Observer(RoomMember *member) : m_member(member) {}

    void recieved_msg(const char *text, unsigned int, unsigned int) override
    {
        const QByteArray copy(text);
        QMetaObject::invokeMethod(m_member, [member = m_member, copy] {
            member->m_texts.append(copy);
            emit member->delivered(copy);
        }, Qt::QueuedConnection);
    }
    void connect2msgs_state(int state) override
    {
        if (state == 1)
            QMetaObject::invokeMethod(m_member, [member = m_member] {
                member->m_isJoined = true;
                emit member->joined();
            }, Qt::QueuedConnection);
    }
    void disconnect_from_msgs() override {}

private:
    RoomMember *m_member;
};

RoomMember::RoomMember(unsigned int userId, unsigned int roomId, quint16 port)
    : m_observer(std::make_unique<Observer>(this)),
      m_client(vz8msg::vz8msgs::create(m_observer.get(), userId, roomId, "127.0.0.1", port))
{
}

RoomMember::~RoomMember()
{
    m_client.reset();   // no callback after this
}

bool RoomMember::waitJoined()
{
    if (m_isJoined)
        return true;
    QSignalSpy spy(this, &RoomMember::joined);
    return m_client && spy.wait(10000);
}

void RoomMember::send(const QJsonObject &message)
{
    m_client->send(QJsonDocument(message).toJson(QJsonDocument::Compact).constData(), "*");
}

QList<QJsonObject> RoomMember::received(const QString &typeId) const
{
    QList<QJsonObject> messages;
    for (const QByteArray &text : m_texts) {
        const QJsonObject message = QJsonDocument::fromJson(text).object();
        if (message.value("typeId").toString() == typeId)
            messages.append(message);
    }
    return messages;
}

AnswerCardWorld::AnswerCardWorld()
{
    Startup::setFolders();
    Startup::prepareDataFolder(g_strAppDataPath);
    settings = std::make_unique<QSettings>(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    g_pSettings = settings.get();
    platform.setSignKeyWords(PlatformApi::signKeyWords(settings.get()));
    questions.install(platform);
    if (!platform.listen() || !messages.listen())
        return;
    g_strServerIp = platform.hostAndPort();
    g_strUdsServerIp = platform.hostAndPort();
    g_strChatServerHost = QStringLiteral("127.0.0.1");
    g_nChatServerPort = messages.port();
    m_isReady = true;
}

AnswerCardWorld::~AnswerCardWorld()
{
    g_pSettings = nullptr;
}

QList<FakeRequest> AnswerCardWorld::requests(const QString &pathWord, const QString &service,
                                             const QString &method) const
{
    QList<FakeRequest> matching;
    for (const FakeRequest &request : platform.requests())
        if (request.pathWord == pathWord && request.service == service && request.method == method)
            matching.append(request);
    return matching;
}

QString AnswerCardWorld::makePicture(const QString &name, const QColor &colour)
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    const QString path = QDir::home().filePath(name);
    picture.save(path, "PNG");
    return path;
}

bool FakeKeypadStation::load(const char *libraryPath)
{
    void *library = dlopen(libraryPath, RTLD_NOW);
    if (!library)
        return false;
    m_calls = reinterpret_cast<const char *(*)()>(dlsym(library, "AceFake_calls"));
    clear = reinterpret_cast<void (*)()>(dlsym(library, "AceFake_clear"));
    reportStation = reinterpret_cast<bool (*)(std::uint32_t, std::uint32_t)>(dlsym(library, "AceFake_reportStation"));
    answer = reinterpret_cast<bool (*)(std::uint32_t, std::uint32_t)>(dlsym(library, "AceFake_answer"));
    return m_calls && clear && reportStation && answer;
}

QStringList FakeKeypadStation::callLines() const
{
    return QString::fromUtf8(m_calls()).split('\n', Qt::SkipEmptyParts);
}
