/*
 * Builds the surroundings the answer cards run in: data folder and settings first, then the fake
 * platform and message server, and last the login globals that point at them. If either server
 * cannot listen, construction stops before the address globals are set and isReady() stays false,
 * so check it before using the rest.
 */
#include "AnswerCardWorld.h"

#include "core/LoginState.h"
#include "core/PlatformApi.h"
#include "core/Startup.h"

#include <QDir>
#include <QImage>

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
    // The body runs before the settings member is destroyed, so the global is cleared while its
    // object still exists.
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
