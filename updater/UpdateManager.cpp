#include "UpdateManager.h"

#include "DialogUpdateTip.h"
#include "NAManager.h"

#include "os/fileversion.h"
#include "os/folders.h"
#include "os/processes.h"
#include "os/signature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QUrl>

namespace {

// Executables carry no suffix here; the data files keep their names on every system.
const char clientExecutableName[] = "KuvoRuVuvuza";
const char installerFileName[] = "AutoUpdate.exe";
const char signatureSuffix[] = ".sig";

QString dataFolder()
{
    return QFile::decodeName(os::localAppDataFolder().c_str()) + QStringLiteral("/KuvoRuVuvuza/");
}

// The platform's signature: MD5 over "k1=v1&k2=v2...&key=<key word>", keys ascending.
QJsonObject signedParams(QJsonObject params, const QString &keyWord)
{
    QStringList pairs;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        pairs << it.key() + '=' + it.value().toString();
    const QString signText = pairs.join('&') + QStringLiteral("&key=") + keyWord;
    params.insert(QStringLiteral("sign"),
                  QString::fromLatin1(QCryptographicHash::hash(signText.toUtf8(), QCryptographicHash::Md5).toHex().toUpper()));
    return params;
}

// The detached signature lies beside the installer: same URL, ".sig" added to the path.
QString signatureUrl(const QString &installerUrl)
{
    QUrl url(installerUrl);
    url.setPath(url.path() + signatureSuffix);
    return url.toString();
}

NAManager *download(const QString &url)
{
    auto *manager = new NAManager;
    manager->Request(url, QString(), NAManager::ModeGetBytes);
    return manager;
}

} // namespace

UpdateManager::UpdateManager(const QString &clientPath, QObject *parent)
    : QThread(parent), m_clientPath(clientPath)
{
    QDir().mkpath(dataFolder());
    m_settings = UpdateSettings::load(dataFolder() + QStringLiteral("config.ini"));
}

QString UpdateManager::defaultClientPath()
{
    return QCoreApplication::applicationDirPath() + '/' + clientExecutableName;
}

QString UpdateManager::installerPath()
{
    return dataFolder() + installerFileName;
}

void UpdateManager::CheckUpdate()
{
    auto *manager = new NAManager;
    connect(manager, qOverload<const QJsonObject &>(&NAManager::signal_NReply_finished), this,
            &UpdateManager::slot_CheckUpdate_NReply);
    const QJsonObject params = signedParams({{QStringLiteral("type"), QStringLiteral("1")}}, m_settings.svsKey);
    const QString body = QStringLiteral("service=software&method=getSoftwareVersionsTop&params=%1")
                             .arg(QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact)));
    manager->Request(QStringLiteral("http://%1/svs/sys/execute").arg(m_settings.serverIp), body,
                     NAManager::ModePostJson);
}

void UpdateManager::slot_CheckUpdate_NReply(const QJsonObject &reply)
{
    if (reply.isEmpty() || !reply.value(QStringLiteral("msg")).toString().isEmpty()) {
        emit signal_quit(0);
        return;
    }
    const QJsonObject newest = reply.value(QStringLiteral("body")).toObject()
                                   .value(QStringLiteral("rows")).toArray().at(0).toObject();
    const QString installerUrl = newest.value(QStringLiteral("svUrl")).toString();
    // Without an installer there is nothing to offer, whatever the versions say.
    if (installerUrl.isEmpty()) {
        emit signal_quit(0);
        return;
    }
    const QString localVersion = GetFileVersion(m_clientPath);
    if (localVersion.isEmpty()) {
        StartUpdate(installerUrl);
        return;
    }
    const QString serverVersion = newest.value(QStringLiteral("svVersion")).toString();
    const QString greater = CompareVersion(localVersion, serverVersion);
    if (greater == serverVersion && greater != localVersion)
        StartUpdate(installerUrl);
    else
        emit signal_quit(0);
}

QString UpdateManager::CompareVersion(const QString &first, const QString &second)
{
    if (second.isEmpty() || second == first)
        return first;
    const QStringList firstParts = first.split('.');
    const QStringList secondParts = second.split('.');
    const int shared = qMin(firstParts.size(), secondParts.size());
    for (int i = 0; i < shared; ++i) {
        // toLongLong gives 0 for a part that is no number.
        const qlonglong firstNumber = firstParts.at(i).toLongLong();
        const qlonglong secondNumber = secondParts.at(i).toLongLong();
        if (firstNumber != secondNumber)
            return firstNumber > secondNumber ? first : second;
    }
    return secondParts.size() > firstParts.size() ? second : first;
}

QString UpdateManager::GetFileVersion(const QString &path)
{
    return QString::fromStdString(os::fileVersion(QFile::encodeName(path).toStdString()));
}

void UpdateManager::KillProcess(const QString &name)
{
    const std::string wanted = name.toUtf8().toStdString();
    for (const os::ProcessEntry &process : os::processList()) {
        if (process.executableName == wanted) {
            os::terminateProcess(process.pid);
            return;
        }
    }
}

void UpdateManager::StartUpdate(const QString &url)
{
    // The user decides first: a declined update never ends a running class.
    DialogUpdateTip tip;
    if (tip.exec() != QDialog::Accepted) {
        emit signal_quit(0);
        return;
    }
    KillProcess(QFileInfo(m_clientPath).fileName());

    m_installerUrl = url;
    m_progress.SetValue(0);
    m_progress.show();
    NAManager *manager = download(url);
    connect(manager, &NAManager::downloadProgress, this, &UpdateManager::slot_GetExe_downloadProgress);
    connect(manager, qOverload<const QByteArray &>(&NAManager::signal_NReply_finished), this,
            &UpdateManager::slot_GetExe_NReply);
}

void UpdateManager::slot_GetExe_downloadProgress(qint64 received, qint64 total)
{
    // Without an announced size the bar stays where it is.
    if (total <= 0)
        return;
    m_progress.SetValue(int(qBound<qint64>(0, received * 100 / total, 100)));
}

void UpdateManager::slot_GetExe_NReply(const QByteArray &bytes)
{
    if (bytes.isNull() || !writeInstaller(bytes)) {
        showDownloadFailure();
        return;
    }
    connect(download(signatureUrl(m_installerUrl)), qOverload<const QByteArray &>(&NAManager::signal_NReply_finished),
            this, &UpdateManager::slot_GetSignature_NReply);
}

void UpdateManager::slot_GetSignature_NReply(const QByteArray &signature)
{
    const QString path = installerPath();
    const os::SignatureCheck check = os::verifyFileSignature(
        QFile::encodeName(path).toStdString(), signature.toStdString(), m_settings.signerPublicKey.toStdString());
    if (check != os::SignatureCheck::Valid) {
        qWarning("KuvoUpdate: the downloaded installer carries no valid signature (check %d); removed",
                 int(check));
        QFile::remove(path);
        emit signal_quit(0);
        return;
    }
    SetRunAsAdmin(path);
    startInstaller();
}

bool UpdateManager::writeInstaller(const QByteArray &bytes) const
{
    QFile::remove(installerPath());
    QFile file(installerPath());
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    return written && file.error() == QFileDevice::NoError;
}

void UpdateManager::showDownloadFailure()
{
    m_progress.hide();
    QMessageBox::warning(nullptr, QStringLiteral("Kuvo云升级"), QStringLiteral("下载升级包失败！"));
    emit signal_quit(0);
}

void UpdateManager::startInstaller()
{
    m_progress.hide();
    const QString path = installerPath();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!QProcess::startDetached(path, {}))
        qWarning("KuvoUpdate: the installer could not be started");
    emit signal_quit(0);
}

void UpdateManager::SetRunAsAdmin(const QString &path)
{
#ifdef Q_OS_WIN
    QSettings layers(QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows NT\\CurrentVersion\\AppCompatFlags\\Layers"),
                     QSettings::NativeFormat);
    layers.setValue(QDir::toNativeSeparators(path), QStringLiteral("RUNASADMIN"));
#else
    // Linux has no per-program compatibility layers: an installer that needs root
    // rights asks for them itself, so nothing is marked here.
    Q_UNUSED(path)
#endif
}
