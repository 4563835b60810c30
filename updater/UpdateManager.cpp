#include "UpdateManager.h"

#include "DialogUpdateTip.h"
#include "NAManager.h"

#include "core/DialogTip.h"
#include "os/fileversion.h"
#include "os/folders.h"
#include "os/processes.h"
#include "os/signature.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <climits>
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
// The signed manifest and its signature lie beside the installer.
const char manifestSuffix[] = ".manifest";
const char signatureSuffix[] = ".sig";
// Each checked installer is written into a fresh private folder of this name.
const char installerFolderPrefix[] = "update-";
// How long the client may take to close after it was asked to.
constexpr int clientGraceMs = 3000;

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

// A file beside the installer: the same URL with the suffix added to its path.
QString besideInstaller(const QString &installerUrl, const char *suffix)
{
    QUrl url(installerUrl);
    url.setPath(url.path() + suffix);
    return url.toString();
}

NAManager *download(const QString &url, qint64 maxBytes)
{
    auto *manager = new NAManager;
    manager->setMaxBytes(maxBytes);
    manager->Request(url, QString(), NAManager::ModeGetBytes);
    return manager;
}

// The installers of earlier updates have run by now; their folders go, as the one
// installer file of earlier versions was replaced.
void removeEarlierInstallers(const QString &dataFolder)
{
    const QFileInfoList earlier = QDir(dataFolder).entryInfoList(
        {QString::fromLatin1(installerFolderPrefix) + '*'}, QDir::Dirs | QDir::Files | QDir::System | QDir::Hidden);
    for (const QFileInfo &entry : earlier) {
        if (entry.isSymLink() || !entry.isDir())
            QFile::remove(entry.filePath());
        else
            QDir(entry.filePath()).removeRecursively();
    }
}

} // namespace

UpdateManager::UpdateManager(const QString &clientPath, qint64 clientPid, QObject *parent)
    : QThread(parent), m_clientPath(clientPath), m_clientPid(clientPid)
{
    // The installer is written here: a folder of this user alone.
    QDir().mkpath(QFileInfo(QDir::cleanPath(dataFolder())).path());
    os::makePrivateFolder(QFile::encodeName(QDir::cleanPath(dataFolder())).toStdString());
    m_settings = UpdateSettings::load(dataFolder() + QStringLiteral("config.ini"));
}

QString UpdateManager::defaultClientPath()
{
    return QCoreApplication::applicationDirPath() + '/' + clientExecutableName;
}

QString UpdateManager::dataFolder()
{
    return QFile::decodeName(os::localAppDataFolder().c_str()) + QStringLiteral("/KuvoRuVuvuza/");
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

bool UpdateManager::KillProcess(qint64 pid, const QString &clientPath)
{
    if (pid <= 0 || pid > INT_MAX)
        return false;
    return os::endOwnProgram(int(pid), QFile::encodeName(clientPath).toStdString(), clientGraceMs)
        == os::EndProcess::Ended;
}

void UpdateManager::StartUpdate(const QString &url)
{
    // The user decides first: a declined update never ends a running class.
    DialogUpdateTip tip;
    if (tip.exec() != QDialog::Accepted) {
        emit signal_quit(0);
        return;
    }
    m_installerUrl = url;
    m_progress.SetValue(0);
    m_progress.show();
    connect(download(besideInstaller(url, manifestSuffix), kMaxManifestBytes),
            qOverload<const QByteArray &>(&NAManager::signal_NReply_finished), this,
            &UpdateManager::slot_GetManifest_NReply);
}

void UpdateManager::slot_GetManifest_NReply(const QByteArray &manifest)
{
    m_manifestBytes = manifest;
    connect(download(besideInstaller(m_installerUrl, signatureSuffix), kMaxManifestBytes),
            qOverload<const QByteArray &>(&NAManager::signal_NReply_finished), this,
            &UpdateManager::slot_GetSignature_NReply);
}

void UpdateManager::slot_GetSignature_NReply(const QByteArray &signature)
{
    QString why;
    if (!isTrustedManifest(signature, why)) {
        refuse(why);
        return;
    }
    NAManager *manager = download(m_installerUrl, kMaxInstallerBytes);
    connect(manager, &NAManager::downloadProgress, this, &UpdateManager::slot_GetExe_downloadProgress);
    connect(manager, qOverload<const QByteArray &>(&NAManager::signal_NReply_finished), this,
            &UpdateManager::slot_GetExe_NReply);
}

bool UpdateManager::isTrustedManifest(const QByteArray &signature, QString &why)
{
    const os::SignatureCheck check = os::verifySignature(
        m_manifestBytes.toStdString(), signature.toStdString(), m_settings.signerPublicKey.toStdString());
    if (m_manifestBytes.isNull() || check != os::SignatureCheck::Valid) {
        why = QStringLiteral("the update carries no valid signature (check %1)").arg(int(check));
        return false;
    }
    if (!UpdateManifest::parse(m_manifestBytes, m_manifest)) {
        why = QStringLiteral("the signed manifest cannot be read");
        return false;
    }
    // The signed version decides, not the one the query named.
    const QString local = GetFileVersion(m_clientPath);
    const bool isNewer = local.isEmpty()
        || (CompareVersion(local, m_manifest.version) == m_manifest.version && m_manifest.version != local);
    if (!isNewer) {
        why = QStringLiteral("the signed version %1 is not newer than the installed %2").arg(m_manifest.version, local);
        return false;
    }
    return true;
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
    if (bytes.isNull()) {
        showDownloadFailure();
        return;
    }
    // The bytes checked are the bytes written and run: nothing is read back from disk.
    if (!m_manifest.describes(bytes)) {
        refuse(QStringLiteral("the installer is not the one its signed manifest describes"));
        return;
    }
    startInstaller(bytes);
}

void UpdateManager::refuse(const QString &why)
{
    qWarning("KuvoUpdate: update refused: %s", qPrintable(why));
    m_progress.hide();
    DialogTip tip;
    tip.SetTipContent(QStringLiteral("升级包校验失败，未安装！"), QString(), QString(), 2000, false);
    tip.exec();
    emit signal_quit(0);
}

void UpdateManager::showDownloadFailure()
{
    m_progress.hide();
    QMessageBox::warning(nullptr, QStringLiteral("Kuvo云升级"), QStringLiteral("下载升级包失败！"));
    emit signal_quit(0);
}

void UpdateManager::startInstaller(const QByteArray &installer)
{
    removeEarlierInstallers(dataFolder());
    m_installerPath = QFile::decodeName(
        os::writeNewPrivateFile(QFile::encodeName(QDir::cleanPath(dataFolder())).toStdString(), installerFolderPrefix,
                                installerFileName, installer.toStdString())
            .c_str());
    if (m_installerPath.isEmpty()) {
        showDownloadFailure();
        return;
    }
    // Only a checked installer ends the client: a refused update leaves the class running.
    if (m_clientPid > 0 && !KillProcess(m_clientPid, m_clientPath))
        qWarning("KuvoUpdate: the client (pid %lld) was not ended", static_cast<long long>(m_clientPid));
    SetRunAsAdmin(m_installerPath);
    m_progress.hide();
    if (!QProcess::startDetached(m_installerPath, {}))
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
