#pragma once

#include <QJsonObject>
#include <QPixmap>
#include <QString>

#include <functional>

class QObject;

// The head picture a login reply named, fetched from the upload server (null when the
// fetch failed), with the platform path it was fetched for.
using HeadPictureHandler = std::function<void(const QPixmap &picture, const QString &headImg)>;

// The failure of a login reply: an empty reply shows "网络异常，登录失败！"; a reply with
// a `msg` empties the stored ticket and then shows the `msg`; both return true. False,
// and nothing done, for a success.
bool ShowLoginFailure(const QJsonObject &reply);

// Who reads the reply. The login that ends a registration leaves `newUser` and `niId`
// unread (g_nNewUser and g_nOrgId keep their values) and never fetches the default
// picture.
enum class LoginReplyReader { LoginWindow, RegistrationSuccess };

// The one handling of a login reply, shared by every window that logs in.
// A failure is shown by ShowLoginFailure and returns false. Otherwise the reply's `body` fills the
// login state and true is returned. When the head picture it names has no cache file,
// the picture is fetched and handed to onHeadPicture (while receiver lives); a cached
// picture is never fetched again.
bool ApplyLoginReply(const QJsonObject &reply, QObject *receiver,
                     const HeadPictureHandler &onHeadPicture,
                     LoginReplyReader reader = LoginReplyReader::LoginWindow);

// Stores a fetched head picture in the cache file of `headImg` and has an open home
// window redraw it. A null picture, or a path that would leave the cache, stores nothing.
void SaveHeadPicture(const QPixmap &picture, const QString &headImg);

// The cache file of a head picture path: the data folder's "images" + the path; empty
// when the path would leave that folder.
QString HeadPictureCachePath(const QString &headImg);

// A "host:port" of the reply: the host before the first ":", the port after it as an
// unsigned 16-bit number; 0 when it is missing, no number or out of range.
void ParseServerAddress(const QString &text, QString *host, int *port);
