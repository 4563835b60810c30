/*
 * Turns a login reply into the global login state. ApplyLoginReply() first lets ShowLoginFailure()
 * deal with a failure, then copies the body's values into the globals, starts the head picture
 * download if no cache file exists, and updates the stored ticket. The download finishes later and
 * reaches the caller through its handler, which can pass the picture to SaveHeadPicture(). Both
 * picture steps derive the file from the same "images" folder and platform path, so a saved
 * picture is found at the next login.
 */
#include "ApplyLoginReply.h"

#include "core/ReplyNotice.h"
#include "StoredTicket.h"

#include "core/CachePath.h"
#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"

#include <QDebug>
#include <QFile>
#include <QJsonValue>

namespace {

const QString kDefaultHeadImg = QStringLiteral("/image/default.png");

// An absent key and an explicit null both count as not present, whereas an empty string or a 0 is
// present and overwrites the old value.
bool isPresent(const QJsonObject &body, const char *key)
{
    const QJsonValue value = body.value(QLatin1String(key));
    return !value.isUndefined() && !value.isNull();
}

QString text(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toString();
}

int integer(const QJsonObject &body, const char *key)
{
    // toInt() gives 0 for a missing key and also for a number sent as a string.
    return body.value(QLatin1String(key)).toInt();
}

double number(const QJsonObject &body, const char *key)
{
    return body.value(QLatin1String(key)).toDouble();
}

// The keys that are read only when present keep what the state held otherwise.
void fillProfile(const QJsonObject &body)
{
    if (isPresent(body, "area"))
        g_strArea = text(body, "area");
    if (isPresent(body, "city"))
        g_strCity = text(body, "city");
    // Keeps the part before the first space, so "2000-01-31 00:00:00" becomes "2000-01-31"; a text
    // without a space stays whole.
    if (isPresent(body, "birthday"))
        g_strBirthday = text(body, "birthday").section(QLatin1Char(' '), 0, 0);
    if (isPresent(body, "age"))
        g_nAge = integer(body, "age");
    if (isPresent(body, "sex"))
        g_nSex = integer(body, "sex");
    if (isPresent(body, "shortDesc"))
        g_strShortDesc = text(body, "shortDesc");
    if (isPresent(body, "blance"))
        g_dBalance = number(body, "blance");
}

void fetchHeadPicture(QObject *receiver, const HeadPictureHandler &onHeadPicture)
{
    const QString cacheFile = HeadPictureCachePath(g_strHeadImg);
    // An empty path means the picture's path would leave the cache folder, so nothing is
    // downloaded for it.
    if (cacheFile.isEmpty()) {
        qWarning() << "ApplyLoginReply:head picture path refused";
        return;
    }
    // A picture once cached stays: a changed picture under the same path is not asked for.
    if (QFile::exists(cacheFile))
        return;
    auto *manager = new NAManager;
    // The receiver is the connection's context: once it is destroyed the handler is no longer
    // called. The path is captured by value because a later login may change g_strHeadImg before
    // this picture arrives.
    QObject::connect(manager, QOverload<QPixmap, void *>::of(&NAManager::signal_reply_finished),
                     receiver, [onHeadPicture, headImg = g_strHeadImg](const QPixmap &picture, void *) {
                         onHeadPicture(picture, headImg);
                     });
    manager->Request(PlatformApi::storedFileUrl(g_strHeadImg), QString(), NAManager::ModeGet,
                     nullptr, QString());
}

} // namespace

void ParseServerAddress(const QString &address, QString *host, int *port)
{
    // "host:9000" gives "host" and 9000, "host:70000" gives port 0 because it exceeds 65535, and
    // an empty address gives an empty host and port 0.
    const QStringList fields = address.split(QLatin1Char(':'));
    *host = fields.value(0);
    bool isNumber = false;
    const ushort value = fields.value(1).toUShort(&isNumber);
    *port = isNumber ? value : 0;
}

void SaveHeadPicture(const QPixmap &picture, const QString &headImg)
{
    if (picture.isNull())
        return;
    const QString path = CachePath::prepare(g_strAppDataPath + QStringLiteral("images"), headImg);
    if (path.isEmpty() || !picture.save(path))
        qWarning() << "SaveHeadPicture:not saved";
    // The redraw is asked for even when saving failed; only a null picture returns earlier.
    if (g_pHomePage)
        g_pHomePage->slot_load_head_img();
}

QString HeadPictureCachePath(const QString &headImg)
{
    return CachePath::localPath(g_strAppDataPath + QStringLiteral("images"), headImg);
}

bool ShowLoginFailure(const QJsonObject &reply)
{
    // Without a reply the stored ticket is left alone, since nothing was said about it; only a
    // reply with a message clears it below.
    if (reply.isEmpty()) {
        ReplyNotice::showShared(QStringLiteral("网络异常，登录失败！"));
        return true;
    }
    const QString message = reply.value(QLatin1String("msg")).toString();
    if (message.isEmpty())
        return false;
    StoredTicket::clear(g_pSettings);
    ReplyNotice::showShared(message);
    return true;
}

bool ApplyLoginReply(const QJsonObject &reply, QObject *receiver,
                     const HeadPictureHandler &onHeadPicture, LoginReplyReader reader)
{
    const bool isLoginWindow = reader == LoginReplyReader::LoginWindow;
    if (ShowLoginFailure(reply))
        return false;
    const QJsonObject body = reply.value(QLatin1String("body")).toObject();
    g_nUserId = integer(body, "uiId");
    ParseServerAddress(text(body, "chat_server"), &g_strChatServerHost, &g_nChatServerPort);
    g_strNickName = text(body, "nickName");
    g_strUserPwd = text(body, "userPwd");
    g_dUserIncome = number(body, "userIncome");
    if (isLoginWindow) {
        g_nNewUser = integer(body, "newUser");
        g_nOrgId = integer(body, "niId");
    }
    const QString headImg = text(body, "headimg");
    const bool isDefault = !isPresent(body, "headimg") || headImg == QLatin1String("default.jpg");
    // This has to be set before the fetch, which reads the path from g_strHeadImg. A missing or
    // null "headimg" and the name "default.jpg" both lead to the local default path.
    g_strHeadImg = isDefault ? kDefaultHeadImg : headImg;
    // Start-up makes the default picture; the registration's login never asks for it.
    if (isLoginWindow || !isDefault)
        fetchHeadPicture(receiver, onHeadPicture);
    g_strPhone = text(body, "phone");
    fillProfile(body);
    ParseServerAddress(text(body, "file_server"), &g_strFileServerHost, &g_nFileServerPort);
    g_strFdfsServer = text(body, "fdfs_server");
    StoredTicket::update(g_pSettings, body);
    return true;
}
