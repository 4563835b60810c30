/*
 * Tests the updater from version comparison and manifest parsing up to whole runs against a fake
 * platform. UpdateRun sets up such a run: it writes the settings, starts two client processes and
 * drives UpdateManager until it quits. Dialogs block the code that opens them, so each test arms a
 * ModalCloser before it calls runUpdater(). Afterwards the tests look at exit code, dialogs,
 * client processes, requests and files. All cases share one home folder, so UpdateRun first clears
 * what an earlier case left.
 */
#include "DialogDownloadProgress.h"
#include "UpdateManager.h"
#include "UpdateManifest.h"
#include "UpdateSettings.h"

#include "core/DialogTip.h"

#include "FakePlatform/FakePlatform.h"
#include "TestMain.h"
#include "UpdaterTestKit.h"

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QUrlQuery>

#include <limits>

// Lets the type be a column of a test data table and be fetched with QFETCH.
Q_DECLARE_METATYPE(FakeReply)

enum class SignatureFault {
    // Ways to break the chain from the pinned key through signature and manifest to the
    // installer's bytes.
    OtherSigner, InstallerChanged, NoSignatureFile, NoManifest, SignedOlder, SignedSame, ManifestUnreadable,
    SignedInstallerOnly
};
Q_DECLARE_METATYPE(SignatureFault)

namespace {

// A key word of the test's own, so a request signed with the built-in one fails.
const QString svsKeyWord = QStringLiteral("t3s");
const QString installerStoredPath = QStringLiteral("/soft/AutoUpdate.exe");
// Writes a mark into the home folder, so the test sees that it really ran.
const QByteArray installerScript = "#!/bin/sh\necho ran > \"$HOME/installer-ran\"\n";

// The same file that the script writes through $HOME, since the test process and its children
// share that variable.
QString installerRanMark()
{
    return QDir::homePath() + "/installer-ran";
}

// One update as the user's machine sees it: the platform, the settings file that
// points the updater at it with a pinned signer, and two running stand-in clients
// (stamped 2.1.9) of one program under a name of its own: the one that started the
// updater and a second one, as a second login on the same machine runs.
class UpdateRun
{
public:
    UpdateRun()
    {
        // Listening comes first, because the address written to the settings below is that of the
        // running platform.
        platform.listen();
        platform.setSignKeyWords({{"svs", svsKeyWord}});
        const QString dataFolder = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza";
        QDir().mkpath(dataFolder);
        QSettings config(dataFolder + "/config.ini", QSettings::IniFormat);
        config.setValue("set/ServerIp", platform.hostAndPort());
        config.setValue("sign/svs", svsKeyWord);
        // Pins this run's own key, so signatures by `release` are the ones the updater should
        // accept.
        config.setValue("set/UpdateSigner", QString::fromLatin1(release.publicKey().toBase64()));
        // Leftovers of an earlier case would spoil the later checks that no folder, or just one,
        // was made.
        for (const QString &earlier : installerFolders())
            QDir(dataFolder + '/' + earlier).removeRecursively();
        QFile::remove(installerRanMark());

        // The process id in the name keeps this client apart from those of other test processes.
        clientPath = copyStandInClient(folder.path(), QString("KuvoClient%1").arg(QCoreApplication::applicationPid()));
        for (QProcess *running : {&client, &secondClient}) {
            running->start(clientPath, QStringList());
            // The process id handed to the updater is valid only once the client has started.
            running->waitForStarted();
        }
    }

    ~UpdateRun()
    {
        for (QProcess *running : {&client, &secondClient}) {
            // Runs before the members are destroyed, so the programs have ended when their folder
            // is removed. Clients that have already ended are left as they are.
            running->kill();
            running->waitForFinished();
        }
    }

    // Offers `version` in the version reply, with an installer, its manifest signed as
    // the release signs it, or whatever a fault makes of them.
    void offer(const QString &version, const QByteArray &installer = installerScript, const QString &signedVersion = {})
    {
        // The signature covers the manifest, which in turn describes the installer. A different
        // `signedVersion` makes the signed version disagree with the offered one.
        const QByteArray manifest = UpdateManifest::make(signedVersion.isEmpty() ? version : signedVersion, installer);
        platform.publishSoftware(version, installerStoredPath, installer, release.sign(manifest));
        platform.storeFile(installerStoredPath + ".manifest", manifest);
    }

    // Runs the updater for the client at path until it quits; its exit code, or -1
    // when it never quit. The updater stays for a look at its dialogs.
    int runUpdater(const QString &path)
    {
        updater.reset(new UpdateManager(path, client.processId()));
        // The spy is connected before the check starts, so it is in place for the quit signal.
        QSignalSpy quit(updater.get(), &UpdateManager::signal_quit);
        updater->CheckUpdate();
        if (!quit.wait(10000))
            return -1;
        return quit.first().first().toInt();
    }

    int runUpdater() { return runUpdater(clientPath); }

    bool downloadedAnything() const
    {
        // The version query is a post, so a GET counts as a download.
        for (const FakeRequest &request : platform.requests()) {
            if (request.method == "GET")
                return true;
        }
        return false;
    }

    static QStringList installerFolders()
    {
        // Plain files are listed too, so an installer written without a folder would also be
        // noticed.
        return QDir(UpdateManager::dataFolder()).entryList({"update-*"}, QDir::Dirs | QDir::Files);
    }

    FakePlatform platform;
    TestSigner release;
    QTemporaryDir folder;
    QString clientPath;
    QProcess client;
    QProcess secondClient;
    // Declared last and so destroyed first, while the platform and the client processes still
    // exist.
    std::unique_ptr<UpdateManager> updater;
};

DialogDownloadProgress *progressDialog()
{
    // Hidden top-level widgets are listed too, so the dialog is found even after it has closed.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<DialogDownloadProgress *>(widget))
            return dialog;
    }
    return nullptr;
}

} // namespace

class tst_UpdateManager : public QObject
{
    Q_OBJECT
private slots:
    // QtTest runs the slots in this order. A slot ending in "_data" fills the table for the test
    // of the same name, which then runs once per row.
    void comparesVersions_data();
    void comparesVersions();
    void readsManifest_data();
    void readsManifest();
    void settingsFallBackToDefaults_data();
    void settingsFallBackToDefaults();
    void showsDownloadProgress_data();
    void showsDownloadProgress();
    void staysQuietUnlessNewer_data();
    void staysQuietUnlessNewer();
    void declinedNoticeKeepsClient_data();
    void declinedNoticeKeepsClient();
    void acceptedUpdateEndsClientAndStartsSignedInstaller();
    void refusesInstallerWithoutValidSignature_data();
    void refusesInstallerWithoutValidSignature();
    void reportsFailedDownload_data();
    void reportsFailedDownload();
};

void tst_UpdateManager::comparesVersions_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("greater");
    // When the shared parts are equal, the version with more parts wins, even if the extra part is
    // 0.
    QTest::newRow("extra part is newer") << "2.1" << "2.1.0" << "2.1.0";
    QTest::newRow("fewer parts is older") << "2.1.0" << "2.1" << "2.1.0";
    // As text "2.1.9" would sort above "2.1.10"; as numbers 9 is below 10.
    QTest::newRow("numbers, not text") << "2.1.9" << "2.1.10" << "2.1.10";
    QTest::newRow("numbers, not text, reversed") << "2.1.10" << "2.1.9" << "2.1.10";
    QTest::newRow("first part decides") << "3.0.0" << "2.9.9" << "3.0.0";
    // 02 and 2 are the same number, so neither version is greater and the first argument comes
    // back. The reversed row shows that it is the position that decides.
    QTest::newRow("leading zero equal") << "1.02" << "1.2" << "1.02";
    QTest::newRow("leading zero equal, reversed") << "1.2" << "1.02" << "1.2";
    QTest::newRow("equal text") << "2.1.0" << "2.1.0" << "2.1.0";
    QTest::newRow("empty second") << "2.1.0" << "" << "2.1.0";
    QTest::newRow("empty first") << "" << "2.1" << "2.1";
    // "2..1" reads as 2, 0, 1 and so equals "2.0.1"; on a tie the first text is returned.
    QTest::newRow("empty part counts 0") << "2..1" << "2.0.1" << "2..1";
    QTest::newRow("empty part is lower") << "2..1" << "2.1.1" << "2.1.1";
    // The dot is followed by an empty third part, and three parts beat two.
    QTest::newRow("trailing dot adds a part") << "2.1" << "2.1." << "2.1.";
    QTest::newRow("non-number counts 0") << "2.x.5" << "2.0.5" << "2.x.5";
    // "beta" counts as 0, which is below 1.
    QTest::newRow("non-number is lower") << "2.beta" << "2.1" << "2.1";
}

void tst_UpdateManager::comparesVersions()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, greater);
    QCOMPARE(UpdateManager::CompareVersion(first, second), greater);
}

void tst_UpdateManager::readsManifest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("isRead");
    QTest::addColumn<QString>("version");
    // A SHA-256 digest has 32 bytes, so 64 hex digits; these are well formed but belong to no
    // installer.
    const QByteArray digest = QByteArray(64, 'a');
    QTest::newRow("as made") << UpdateManifest::make("2.2.0", "x") << true << "2.2.0";
    QTest::newRow("upper-case digits") << "{\"sha256\":\"" + digest.toUpper() + "\",\"version\":\"3\"}" << true << "3";
    QTest::newRow("no version") << "{\"sha256\":\"" + digest + "\"}" << false << "";
    // The version must be a JSON string; the number 3 is refused.
    QTest::newRow("version no text") << "{\"sha256\":\"" + digest + "\",\"version\":3}" << false << "";
    // 62 digits are valid hex but make only 31 bytes.
    QTest::newRow("digest short") << "{\"sha256\":\"" + digest.left(62) + "\",\"version\":\"3\"}" << false << "";
    QTest::newRow("digest no hex") << "{\"sha256\":\"" + QByteArray(64, 'g') + "\",\"version\":\"3\"}" << false << "";
    QTest::newRow("array") << QByteArray("[\"2.2.0\"]") << false << "";
    QTest::newRow("no JSON") << QByteArray("version=2.2.0") << false << "";
}

void tst_UpdateManager::readsManifest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, isRead);
    QFETCH(QString, version);
    UpdateManifest manifest;
    QCOMPARE(UpdateManifest::parse(bytes, manifest), isRead);
    // For refused input the expected version is empty, so a failed parse must not leave a version
    // behind.
    QCOMPARE(manifest.version, version);
    // Only this row's digest was computed from real content, the single byte "x", so only here can
    // a match be tested.
    if (QTest::currentDataTag() == QLatin1String("as made")) {
        QVERIFY(manifest.describes("x"));
        QVERIFY(!manifest.describes("y"));
    }
}

void tst_UpdateManager::settingsFallBackToDefaults_data()
{
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QString>("expectedServerIp");
    QTest::addColumn<QString>("svsKey");
    QTest::addColumn<QString>("expectedSvsKey");
    QTest::newRow("set") << "127.0.0.1:8080" << "127.0.0.1:8080" << "k9z" << "k9z";
    // A key that is present but empty counts as unset, and the built-in value is used.
    QTest::newRow("empty") << "" << "203.0.113.10:9000" << "" << "sV8";
}

void tst_UpdateManager::settingsFallBackToDefaults()
{
    QFETCH(QString, serverIp);
    QFETCH(QString, expectedServerIp);
    QFETCH(QString, svsKey);
    QFETCH(QString, expectedSvsKey);

    QTemporaryDir folder;
    const QString file = folder.filePath("config.ini");
    {
        // The inner block ends the writer's life, which puts the values on disk before load()
        // reads them.
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue("set/ServerIp", serverIp);
        settings.setValue("sign/svs", svsKey);
    }
    const UpdateSettings loaded = UpdateSettings::load(file);
    QCOMPARE(loaded.serverIp, expectedServerIp);
    QCOMPARE(loaded.svsKey, expectedSvsKey);
    // The file names no signer, so this is the built-in key; a raw Ed25519 public key has 32
    // bytes.
    QCOMPARE(loaded.signerPublicKey.size(), 32);
    // The defaults stay built in: the client's file is never written.
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("set/ServerIp").toString(), serverIp);

    // A file that does not exist gives the defaults too, and loading must not create it.
    const UpdateSettings missing = UpdateSettings::load(folder.filePath("none.ini"));
    QCOMPARE(missing.serverIp, QString("203.0.113.10:9000"));
    QVERIFY(!QFile::exists(folder.filePath("none.ini")));
}

void tst_UpdateManager::showsDownloadProgress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    // 524288 of 2097152 bytes is one quarter.
    QTest::newRow("a quarter") << qint64(524288) << qint64(2097152) << 25;
    // 3 of 1 bytes would be 300 %; the bar is held at 100.
    QTest::newRow("beyond 2 GiB") << qint64(3) << qint64(1) << 100;
    // 6442450944 of 8589934592 bytes is 75 %. Neither number fits in 32 bits, so the calculation
    // has to stay in 64.
    QTest::newRow("large sizes") << (qint64(3) << 31) << (qint64(1) << 33) << 75;
    // Qt reports a total of -1 when the server announced no size; the bar then stays at 0.
    QTest::newRow("size unknown") << qint64(4096) << qint64(-1) << 0;
    // A total of 0 must not be used as a divisor.
    QTest::newRow("size zero") << qint64(0) << qint64(0) << 0;
}

void tst_UpdateManager::showsDownloadProgress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    UpdateManager manager;
    // Called by name through the meta-object, so the argument types have to match the slot's
    // signature exactly.
    QVERIFY(QMetaObject::invokeMethod(&manager, "slot_GetExe_downloadProgress", Q_ARG(qint64, received),
                                      Q_ARG(qint64, total)));
    DialogDownloadProgress *dialog = progressDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QProgressBar *>("progressBar")->value(), percent);
}

void tst_UpdateManager::staysQuietUnlessNewer_data()
{
    QTest::addColumn<QString>("serverVersion");
    QTest::addColumn<bool>("isScripted");
    QTest::addColumn<FakeReply>("scripted");
    QTest::addColumn<bool>("clientHasVersion");
    // Fills the column in rows that use no scripted reply.
    const FakeReply none;
    // A successful reply that lists no software at all.
    const FakeReply noRows = FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", QJsonArray()}}));
    QTest::newRow("same version") << "2.1.9" << false << none << true;
    QTest::newRow("older") << "2.1.8" << false << none << true;
    // Compares equal to the installed 2.1.9, since 01 is 1 and 09 is 9.
    QTest::newRow("same but for leading zeros") << "2.01.09" << false << none << true;
    QTest::newRow("fewer parts") << "2.1" << false << none << true;
    QTest::newRow("empty version") << "" << false << none << true;
    QTest::newRow("no rows") << "" << true << noRows << true;
    // Nothing to install, so even a client without a version is left alone.
    QTest::newRow("no rows, client without version") << "" << true << noRows << false;
    QTest::newRow("platform error") << "" << true << FakeReply::json(FakePlatform::errorReply("系统繁忙")) << true;
    QTest::newRow("not JSON") << "" << true << FakeReply::raw("<html>busy</html>") << true;
    QTest::newRow("connection dropped") << "" << true << FakeReply::closeConnection() << true;
}

void tst_UpdateManager::staysQuietUnlessNewer()
{
    QFETCH(QString, serverVersion);
    QFETCH(bool, isScripted);
    QFETCH(FakeReply, scripted);
    QFETCH(bool, clientHasVersion);

    UpdateRun run;
    run.offer(serverVersion);
    // These rows answer the version query with their own reply.
    if (isScripted)
        run.platform.script("svs", "software", "getSoftwareVersionsTop", scripted, -1);
    ShownWindows shown;
    // A notice shown by mistake is closed, so the fault fails the test instead of hanging it.
    ScopedModalCloser safety(ModalCloser::reject());

    // No file exists at the second path, which makes it a client without a version. Even a failed
    // query has to end with exit code 0.
    QCOMPARE(run.runUpdater(clientHasVersion ? run.clientPath : run.folder.filePath("KuvoRuVuvuza")), 0);
    QVERIFY(shown.classNames().isEmpty());
    QCOMPARE(run.client.state(), QProcess::Running);
    // The network layer may send a post again once when the connection drops.
    QVERIFY(!run.platform.requests().isEmpty());
    for (const FakeRequest &query : run.platform.requests()) {
        // The request was signed with the key word from the settings file, as the platform knows
        // no other for this service.
        QVERIFY(query.isSignValid);
        QCOMPARE(query.params.value("type").toString(), QString("1"));
    }
}

void tst_UpdateManager::declinedNoticeKeepsClient_data()
{
    QTest::addColumn<QString>("serverVersion");
    QTest::addColumn<bool>("clientHasVersion");
    // Newer only when compared as numbers: 10 is above 9.
    QTest::newRow("later patch") << "2.1.10" << true;
    QTest::newRow("extra part") << "2.1.9.0" << true;
    // The offer equals the running clients' version, but the path given has no file to read one
    // from, so the update is still offered.
    QTest::newRow("client without version") << "2.1.9" << false;
}

void tst_UpdateManager::declinedNoticeKeepsClient()
{
    QFETCH(QString, serverVersion);
    QFETCH(bool, clientHasVersion);

    UpdateRun run;
    run.offer(serverVersion);
    QString noticeClass;
    // Armed before the run, because the notice blocks until it is answered. If no notice shows,
    // the class name stays empty and the comparison below fails.
    ScopedModalCloser answer(ModalCloser::whenShown([&noticeClass](QWidget *modal) {
        noticeClass = modal->metaObject()->className();
        QTest::mouseClick(modal->findChild<QPushButton *>("btnClose"), Qt::LeftButton);
    }));

    QCOMPARE(run.runUpdater(clientHasVersion ? run.clientPath : run.folder.filePath("KuvoRuVuvuza")), 0);
    QCOMPARE(noticeClass, QString("DialogUpdateTip"));
    QCOMPARE(run.client.state(), QProcess::Running);
    // The user is asked before anything is fetched, so declining leaves no GET behind.
    QVERIFY(!run.downloadedAnything());
}

void tst_UpdateManager::acceptedUpdateEndsClientAndStartsSignedInstaller()
{
    UpdateRun run;
    run.offer("2.2.0");
    // Starts as not running, so the check below also fails when the notice never showed.
    QProcess::ProcessState clientWhileAsked = QProcess::NotRunning;
    ScopedModalCloser answer(ModalCloser::whenShown([&run, &clientWhileAsked](QWidget *modal) {
        // Read while the question is still open: the client may be ended only after the user
        // agrees.
        clientWhileAsked = run.client.state();
        QTest::mouseClick(modal->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    }));
    ShownWindows shown;

    QCOMPARE(run.runUpdater(), 0);
    QCOMPARE(clientWhileAsked, QProcess::Running);
    // The client that started the updater is asked to end; the second login stays.
    QVERIFY(run.client.state() == QProcess::NotRunning || run.client.waitForFinished(5000));
    QCOMPARE(run.client.exitStatus(), QProcess::CrashExit);
    QCOMPARE(run.secondClient.state(), QProcess::Running);

    QVERIFY(shown.classNames().contains("DialogDownloadProgress"));
    QVERIFY(!shown.classNames().contains("DialogTip"));
    DialogDownloadProgress *progress = progressDialog();
    // The dialog object outlives the download, hidden and with its bar full.
    QVERIFY(progress && !progress->isVisible());
    QCOMPARE(progress->findChild<QProgressBar *>("progressBar")->value(), 100);

    // Written under a fresh name in a folder of this user alone, and run from there.
    const QString installerPath = run.updater->installerPath();
    QCOMPARE(QFileInfo(installerPath).fileName(), QString("AutoUpdate.exe"));
    QCOMPARE(QFileInfo(installerPath).absolutePath(),
             QDir(UpdateManager::dataFolder()).filePath(run.installerFolders().value(0)));
    // Exactly one folder was made, so the first entry used above is the right one.
    QCOMPARE(run.installerFolders().size(), 1);
    // In Qt's permission flags the mask 0x0077 covers group and others; none of those bits may be
    // set.
    QCOMPARE(QFileInfo(QFileInfo(installerPath).path()).permissions() & 0x0077, QFile::Permissions());
    QFile installer(installerPath);
    QVERIFY(installer.open(QIODevice::ReadOnly));
    QCOMPARE(installer.readAll(), installerScript);
    // The installer is a process of its own and may write its mark after the updater has quit, so
    // the check is repeated for a while.
    QTRY_VERIFY(QFile::exists(installerRanMark()));
}

void tst_UpdateManager::refusesInstallerWithoutValidSignature_data()
{
    QTest::addColumn<SignatureFault>("fault");
    QTest::newRow("other signer") << SignatureFault::OtherSigner;
    QTest::newRow("installer changed after signing") << SignatureFault::InstallerChanged;
    QTest::newRow("no signature file") << SignatureFault::NoSignatureFile;
    QTest::newRow("no manifest") << SignatureFault::NoManifest;
    // The signature is valid, but the manifest says 2.1.8 where 2.2.0 was offered.
    QTest::newRow("signed older, offered as newer") << SignatureFault::SignedOlder;
    // The manifest says 2.1.9, which is what the client already has, so it is no update.
    QTest::newRow("signed as the installed version") << SignatureFault::SignedSame;
    QTest::newRow("signed manifest unreadable") << SignatureFault::ManifestUnreadable;
    // A good signature over the installer itself must not replace the signed manifest.
    QTest::newRow("installer bytes signed, no manifest") << SignatureFault::SignedInstallerOnly;
}

void tst_UpdateManager::refusesInstallerWithoutValidSignature()
{
    QFETCH(SignatureFault, fault);

    UpdateRun run;
    QByteArray manifest = UpdateManifest::make("2.2.0", installerScript);
    QByteArray served = installerScript;
    switch (fault) {
    // The manifest already holds the digest of the unchanged script, so the served bytes no longer
    // match it.
    case SignatureFault::InstallerChanged: served.replace("ran", "RAN"); break;
    case SignatureFault::SignedOlder: manifest = UpdateManifest::make("2.1.8", installerScript); break;
    case SignatureFault::SignedSame: manifest = UpdateManifest::make("2.1.9", installerScript); break;
    case SignatureFault::ManifestUnreadable: manifest = "version 2.2.0"; break;
    default: break;
    }
    // Signed after the switch, so the altered manifests carry a valid signature and have to be
    // refused for their content.
    QByteArray signature = run.release.sign(manifest);
    // A temporary signer has a key pair of its own, so its signature does not fit the pinned key.
    if (fault == SignatureFault::OtherSigner)
        signature = TestSigner().sign(manifest);
    if (fault == SignatureFault::NoSignatureFile)
        signature = QByteArray();
    if (fault == SignatureFault::SignedInstallerOnly)
        signature = run.release.sign(installerScript);
    run.platform.publishSoftware("2.2.0", installerStoredPath, served, signature);
    // For these two faults the platform has no manifest to serve.
    if (fault != SignatureFault::NoManifest && fault != SignatureFault::SignedInstallerOnly)
        run.platform.storeFile(installerStoredPath + ".manifest", manifest);
    QString tipText;
    // Lives outside the handler below: a local ScopedModalCloser would delete its closer before
    // the tip shows.
    std::unique_ptr<ScopedModalCloser> tipAnswer;
    ScopedModalCloser noticeAnswer(ModalCloser::whenShown([&tipText, &tipAnswer](QWidget *notice) {
        // Armed inside the notice's handler, because a closer acts on the next modal widget and an
        // earlier one would take the notice itself. It has to come before the click, which lets
        // the update go on to the tip.
        tipAnswer.reset(new ScopedModalCloser(ModalCloser::whenShown([&tipText](QWidget *tip) {
            // The text is taken from a DialogTip alone; with another dialog it stays empty and the
            // comparison fails.
            if (qobject_cast<DialogTip *>(tip))
                tipText = tip->findChild<QLabel *>("LabelContent")->text();
            static_cast<QDialog *>(tip)->reject();
        })));
        QTest::mouseClick(notice->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    }));
    // The warning is expected: QtTest fails the case if it does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("update refused"));

    QCOMPARE(run.runUpdater(), 0);
    // Shows that the refusal came after a download and not because nothing was fetched.
    QVERIFY(run.downloadedAnything());
    // The user is told, the client keeps running, and nothing was written or run.
    QCOMPARE(tipText, QString("升级包校验失败，未安装！"));
    QCOMPARE(run.client.state(), QProcess::Running);
    QVERIFY(run.installerFolders().isEmpty());
    QVERIFY(!QFile::exists(installerRanMark()));
}

void tst_UpdateManager::reportsFailedDownload_data()
{
    QTest::addColumn<FakeReply>("installerReply");
    FakeReply tooLarge = FakeReply::raw(installerScript, "application/octet-stream");
    // Announces 2147483647 bytes, above the 1073741824 named in the expected warning, though the
    // body is only the short script.
    tooLarge.announcedLength = std::numeric_limits<int>::max();
    QTest::newRow("not found") << FakeReply::status(404);
    QTest::newRow("announces more than any installer") << tooLarge;
}

void tst_UpdateManager::reportsFailedDownload()
{
    QFETCH(FakeReply, installerReply);
    UpdateRun run;
    run.offer("2.2.0");
    // Replaces the reply for the installer's path alone; version, manifest and signature stay as
    // offered.
    run.platform.addGetRoute("/uds/upload" + installerStoredPath,
                             [installerReply](const QUrlQuery &) { return installerReply; });
    QString failureText;
    std::unique_ptr<ScopedModalCloser> failureAnswer;
    ScopedModalCloser noticeAnswer(ModalCloser::whenShown([&failureText, &failureAnswer](QWidget *notice) {
        // As with the tip above, the second closer is armed from the first one's handler, so it
        // meets the failure box and not the notice.
        failureAnswer.reset(new ScopedModalCloser(ModalCloser::whenShown([&failureText](QWidget *box) {
            // The object name that Qt itself gives to the text label of a QMessageBox.
            failureText = box->findChild<QLabel *>("qt_msgbox_label")->text();
            static_cast<QMessageBox *>(box)->accept();
        })));
        QTest::mouseClick(notice->findChild<QPushButton *>("btnOK"), Qt::LeftButton);
    }));
    // Only the oversized reply has status 200. The 404 row must not expect this warning, or it
    // would fail for want of it.
    if (installerReply.httpStatus == 200)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("larger than 1073741824 bytes"));

    QCOMPARE(run.runUpdater(), 0);
    QCOMPARE(failureText, QString("下载升级包失败！"));
    // The progress dialog must have been hidden again and no folder left behind.
    QVERIFY(!progressDialog()->isVisible());
    QVERIFY(run.installerFolders().isEmpty());
    QCOMPARE(run.client.state(), QProcess::Running);
}

// The widget form of main(), as these tests open dialogs.
KUVO_TEST_MAIN(tst_UpdateManager)
#include "tst_UpdateManager.moc"
