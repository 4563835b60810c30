/*
 * Builds the URL and the signed form body of a platform request. A path word selects both the
 * service in the URL and the key word, which comes from the settings or else from the built-in
 * table. sign() puts the digest into the parameters, and bodyOf() then writes them out. Hosts and
 * settings are read from globals at each call, so a changed value takes effect with the next
 * request built.
 */
#include "PlatformApi.h"

#include "LoginState.h"
#include "RequestText.h"

#include <QJsonDocument>
#include <QSettings>

namespace {

struct PathKeyWord
{
    const char *pathWord;
    const char *keyWord;
};

// Built-in key words; a "sign/<path word>" setting overrides each one.
constexpr PathKeyWord kDefaultKeyWords[] = {
    {"aas", "kA7"}, {"cds", "cD3"}, {"cs", "cS5"},  {"fms", "fM2"},
    {"mbs", "mB9"}, {"qbs", "qB4"}, {"rms", "rM6"}, {"svs", "sV8"},
};

// "service=<service>&method=<method>&params=<compact JSON>" of parameters signed already.
QString bodyOf(const QString &service, const QString &method, const QJsonObject &params)
{
    const QString json = QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
    // The three texts are filled in by one arg() call, which replaces in a single pass: a "%1"
    // inside the JSON stays as it is, while chained calls would replace it. No percent-encoding
    // happens at this step.
    return QStringLiteral("service=%1&method=%2&params=%3").arg(service, method, json);
}

} // namespace

namespace PlatformApi {

QStringList pathWords()
{
    QStringList words;
    for (const PathKeyWord &entry : kDefaultKeyWords)
        words << QString::fromLatin1(entry.pathWord);
    return words;
}

QString signKeyWordSetting(const QString &pathWord)
{
    return QStringLiteral("sign/") + pathWord;
}

QString defaultSignKeyWord(const QString &pathWord)
{
    for (const PathKeyWord &entry : kDefaultKeyWords) {
        if (pathWord == QLatin1String(entry.pathWord))
            return QString::fromLatin1(entry.keyWord);
    }
    // An unknown word is no error here; a sign text made with it ends in a bare "key=".
    return QString();
}

QString signKeyWord(const QString &pathWord, const QSettings *settings)
{
    // May still be null after this, when no global settings exist; the built-in word is used then.
    if (!settings)
        settings = g_pSettings;
    const QString configured =
        settings ? settings->value(signKeyWordSetting(pathWord)).toString() : QString();
    // An empty setting counts as unset, so blanking an entry brings the default back.
    return configured.isEmpty() ? defaultSignKeyWord(pathWord) : configured;
}

QHash<QString, QString> signKeyWords(const QSettings *settings)
{
    QHash<QString, QString> keyWords;
    for (const QString &word : pathWords())
        keyWords.insert(word, signKeyWord(word, settings));
    return keyWords;
}

QString serviceUrl(const QString &pathWord)
{
    return serviceUrl(pathWord, g_strServerIp);
}

QString serviceUrl(const QString &pathWord, const QString &apiHost)
{
    return QStringLiteral("http://%1/%2/sys/execute").arg(apiHost, pathWord);
}

QString webHost()
{
    const QString host = g_pSettings ? g_pSettings->value(QStringLiteral("set/webHost")).toString() : QString();
    return host.isEmpty() ? g_strServerIp : host;
}

QString uploadUrl()
{
    return QStringLiteral("http://%1/uds/upload").arg(g_strUdsServerIp);
}

QString storedFileUrl(const QString &storedPath)
{
    return uploadUrl() + storedPath;
}

void sign(QJsonObject &params, const QString &pathWord)
{
    // An old sign left in place would be signed along with the other parameters and change the
    // digest. Removing it first lets an object be signed again with the same result.
    params.remove(QStringLiteral("sign"));
    params.insert(QStringLiteral("sign"), MakeSign(params, signKeyWord(pathWord)));
}

QString signedBody(const QString &pathWord, const QString &service, const QString &method,
                   QJsonObject params)
{
    // params is the function's own copy, so the caller's object does not gain a sign.
    sign(params, pathWord);
    return bodyOf(service, method, params);
}

QString signedBodyOver(const QByteArray &signText, const QString &service, const QString &method,
                       QJsonObject params)
{
    // Nothing here compares signText with params; keeping the two in step is up to the caller. A
    // sign already present is replaced.
    params.insert(QStringLiteral("sign"), SignOfText(signText));
    return bodyOf(service, method, params);
}

} // namespace PlatformApi
