#pragma once

// Where a platform request goes and how it is signed: the one home of the service
// URLs and of the signing key words. Every request of the client is built through
// these functions; the key words are settings ("sign/<path word>" in "config.ini",
// read through g_pSettings) with built-in defaults, so a platform that changes a word
// needs no new build. Callers send their requests through PlatformRequest, which
// builds them here.

#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class QSettings;

namespace PlatformApi {

// The path words of the platform's services: aas, cds, cs, fms, mbs, qbs, rms, and
// svs (asked by the updater).
QStringList pathWords();

// The settings key of a path word's signing key word: "sign/" + the path word.
QString signKeyWordSetting(const QString &pathWord);

// The built-in signing key word of a path word; empty for an unknown word.
QString defaultSignKeyWord(const QString &pathWord);

// The signing key word of a path word: the setting when it holds a text, else the
// built-in default. Reads `settings`, or g_pSettings when none is given.
QString signKeyWord(const QString &pathWord, const QSettings *settings = nullptr);

// Every path word with its signing key word, as signKeyWord gives them.
QHash<QString, QString> signKeyWords(const QSettings *settings = nullptr);

// "http://<g_strServerIp>/<path word>/sys/execute".
QString serviceUrl(const QString &pathWord);
// The same on the API host a caller names, for requests that take their host.
QString serviceUrl(const QString &pathWord, const QString &apiHost);

// The host of the platform's web pages: the setting "set/webHost", else the API host.
QString webHost();

// "http://<g_strUdsServerIp>/uds/upload": the target of NAManager::UploadPng.
QString uploadUrl();

// "http://<g_strUdsServerIp>/uds/upload<stored path>"; the stored path begins with "/".
QString storedFileUrl(const QString &storedPath);

// Adds `sign` to the parameters, made over the others with the path's key word (an
// object with nothing else signs the empty text).
void sign(QJsonObject &params, const QString &pathWord);

// "service=<service>&method=<method>&params=<compact JSON>" of the signed parameters.
QString signedBody(const QString &pathWord, const QString &service, const QString &method,
                   QJsonObject params);
// The same with `sign` made over a sign text its caller wrote itself.
QString signedBodyOver(const QByteArray &signText, const QString &service, const QString &method,
                       QJsonObject params);

} // namespace PlatformApi
