#include "DialogDownloadProgress.h"
#include "UpdateManager.h"
#include "UpdateSettings.h"

#include "TestMain.h"
#include "UpdaterTestKit.h"

#include <QProcess>
#include <QProgressBar>
#include <QSettings>

namespace {

DialogDownloadProgress *progressDialog()
{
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
    void comparesVersions_data();
    void comparesVersions();
    void endsOnlyTheFirstProcessOfExactName();
    void settingsFallBackToDefaults_data();
    void settingsFallBackToDefaults();
    void showsDownloadProgress_data();
    void showsDownloadProgress();
};

void tst_UpdateManager::comparesVersions_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("greater");
    QTest::newRow("extra part is newer") << "2.1" << "2.1.0" << "2.1.0";
    QTest::newRow("fewer parts is older") << "2.1.0" << "2.1" << "2.1.0";
    QTest::newRow("numbers, not text") << "2.1.9" << "2.1.10" << "2.1.10";
    QTest::newRow("numbers, not text, reversed") << "2.1.10" << "2.1.9" << "2.1.10";
    QTest::newRow("first part decides") << "3.0.0" << "2.9.9" << "3.0.0";
    QTest::newRow("leading zero equal") << "1.02" << "1.2" << "1.02";
    QTest::newRow("leading zero equal, reversed") << "1.2" << "1.02" << "1.2";
    QTest::newRow("equal text") << "2.1.0" << "2.1.0" << "2.1.0";
    QTest::newRow("empty second") << "2.1.0" << "" << "2.1.0";
    QTest::newRow("empty first") << "" << "2.1" << "2.1";
    QTest::newRow("empty part counts 0") << "2..1" << "2.0.1" << "2..1";
    QTest::newRow("empty part is lower") << "2..1" << "2.1.1" << "2.1.1";
    QTest::newRow("trailing dot adds a part") << "2.1" << "2.1." << "2.1.";
    QTest::newRow("non-number counts 0") << "2.x.5" << "2.0.5" << "2.x.5";
    QTest::newRow("non-number is lower") << "2.beta" << "2.1" << "2.1";
}

void tst_UpdateManager::comparesVersions()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, greater);
    QCOMPARE(UpdateManager::CompareVersion(first, second), greater);
}

void tst_UpdateManager::endsOnlyTheFirstProcessOfExactName()
{
    // Names of our own, so the test never ends a real client running on this machine.
    QTemporaryDir folder;
    const QString name = QString("KuvoStandIn%1").arg(QCoreApplication::applicationPid());
    QDir(folder.path()).mkpath("a");
    QDir(folder.path()).mkpath("b");
    QProcess processes[3];
    processes[0].start(copyStandInClient(folder.path() + "/a", name), QStringList());
    processes[1].start(copyStandInClient(folder.path() + "/b", name), QStringList());
    processes[2].start(copyStandInClient(folder.path(), name.toLower()), QStringList());
    for (QProcess &process : processes)
        QVERIFY(process.waitForStarted());

    UpdateManager::KillProcess(name);

    QProcess &first = processes[0].processId() < processes[1].processId() ? processes[0] : processes[1];
    QProcess &second = &first == &processes[0] ? processes[1] : processes[0];
    QVERIFY(first.waitForFinished(5000));
    QCOMPARE(first.exitStatus(), QProcess::CrashExit);
    QCOMPARE(second.state(), QProcess::Running);
    QCOMPARE(processes[2].state(), QProcess::Running);
    for (QProcess &process : processes) {
        process.kill();
        process.waitForFinished();
    }
}

void tst_UpdateManager::settingsFallBackToDefaults_data()
{
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QString>("expectedServerIp");
    QTest::addColumn<QString>("svsKey");
    QTest::addColumn<QString>("expectedSvsKey");
    QTest::newRow("set") << "127.0.0.1:8080" << "127.0.0.1:8080" << "k9z" << "k9z";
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
        QSettings settings(file, QSettings::IniFormat);
        settings.setValue("set/ServerIp", serverIp);
        settings.setValue("sign/svs", svsKey);
    }
    const UpdateSettings loaded = UpdateSettings::load(file);
    QCOMPARE(loaded.serverIp, expectedServerIp);
    QCOMPARE(loaded.svsKey, expectedSvsKey);
    QCOMPARE(loaded.signerPublicKey.size(), 32);
    // The defaults stay built in: the client's file is never written.
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("set/ServerIp").toString(), serverIp);

    const UpdateSettings missing = UpdateSettings::load(folder.filePath("none.ini"));
    QCOMPARE(missing.serverIp, QString("203.0.113.10:9000"));
    QVERIFY(!QFile::exists(folder.filePath("none.ini")));
}

void tst_UpdateManager::showsDownloadProgress_data()
{
    QTest::addColumn<qint64>("received");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<int>("percent");
    QTest::newRow("a quarter") << qint64(524288) << qint64(2097152) << 25;
    QTest::newRow("beyond 2 GiB") << qint64(3) << qint64(1) << 100;
    QTest::newRow("large sizes") << (qint64(3) << 31) << (qint64(1) << 33) << 75;
    QTest::newRow("size unknown") << qint64(4096) << qint64(-1) << 0;
    QTest::newRow("size zero") << qint64(0) << qint64(0) << 0;
}

void tst_UpdateManager::showsDownloadProgress()
{
    QFETCH(qint64, received);
    QFETCH(qint64, total);
    QFETCH(int, percent);
    UpdateManager manager;
    QVERIFY(QMetaObject::invokeMethod(&manager, "slot_GetExe_downloadProgress", Q_ARG(qint64, received),
                                      Q_ARG(qint64, total)));
    DialogDownloadProgress *dialog = progressDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->findChild<QProgressBar *>("progressBar")->value(), percent);
}

KUVO_TEST_MAIN(tst_UpdateManager)
#include "tst_UpdateManager.moc"
