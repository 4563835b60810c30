/*
 * Checks what the client does to its folders and settings when it starts: choosing the data
 * folder, filling in missing settings, emptying the folder after an update, keeping it private and
 * launching the updater. The tests work on real files, mostly in temporary folders, and look at
 * what is left on disk as well as at return values. Several share the global path and server
 * variables that Startup sets, so a test must set what it relies on. Deletion gets the most care:
 * links, hidden entries and neighbouring folders have to survive it.
 */
#include "core/Global.h"
#include "core/LoginState.h"
#include "core/Startup.h"

#include "TestMain.h"

#include <QDirIterator>
#include <QImage>
#include <QSettings>

class tst_Startup : public QObject
{
    Q_OBJECT
private slots:
    void foldersFollowHome();
    void settingsDefaults_data();
    void settingsDefaults();
    void updateMarkerEmptiesOnlyDataFolder();
    void deleteDirLeavesLinkTargets();
    void deleteDirLeavesHiddenEntries();
    void prepareDataFolderKeepsExistingFiles();
    void dataFolderIsPrivate();
    void updaterStartsDetachedNamingItsClient();
};

void tst_Startup::foldersFollowHome()
{
    Startup::setFolders();
    const QString home = QDir::homePath();
    // The data path ends with a slash and the home path does not; other code appends file names
    // directly to the first.
    QCOMPARE(g_strAppDataPath, home + "/AppData/Local/KuvoRuVuvuza/");
    QCOMPARE(g_strHomePath, home);
}

void tst_Startup::settingsDefaults_data()
{
    // Keys absent from the file are given as a null text.
    QTest::addColumn<QString>("serverIp");
    QTest::addColumn<QString>("udsServerIp");
    QTest::addColumn<QString>("msgOutput");
    QTest::addColumn<QString>("expectedServerIp");
    QTest::addColumn<QString>("expectedUds");
    QTest::addColumn<QString>("storedMsgOutput");
    QTest::addColumn<bool>("logsToFile");
    const QString host = Startup::kDefaultServerHost;
    // A null text means the key is not written at all, and "" means it is written empty. Both must
    // end with the default host and with "0" for the log.
    QTest::newRow("fresh file") << QString() << QString() << QString()
                                << host << host << "0" << false;
    QTest::newRow("empty values") << "" << "" << ""
                                  << host << host << "0" << false;
    QTest::newRow("own servers, log on") << "api.example:81" << "up.example" << "1"
                                         << "api.example:81" << "up.example" << "1" << true;
    // Only an empty text is replaced. A single blank counts as a value and is not trimmed, and
    // "yes" stays in the file although only "1" turns the log on.
    QTest::newRow("blank host kept, other text kept") << " " << "10.0.0.2" << "yes"
                                                      << " " << "10.0.0.2" << "yes" << false;
    QTest::newRow("zero stays off") << "a" << "b" << "0" << "a" << "b" << "0" << false;
}

void tst_Startup::settingsDefaults()
{
    QFETCH(QString, serverIp);
    QFETCH(QString, udsServerIp);
    QFETCH(QString, msgOutput);
    QFETCH(QString, expectedServerIp);
    QFETCH(QString, expectedUds);
    QFETCH(QString, storedMsgOutput);
    QFETCH(bool, logsToFile);
    QTemporaryDir folder;
    const QString path = folder.path() + "/config.ini";
    {
        // The inner blocks matter: QSettings writes its changes to the file at the latest when it
        // is destroyed, so each object is gone before the next one opens the same file.
        QSettings seed(path, QSettings::IniFormat);
        const std::pair<const char *, QString> keys[] = {
            {"set/ServerIp", serverIp}, {"set/udsServerIp", udsServerIp},
            {"set/MsgOutput", msgOutput}};
        for (const auto &key : keys) {
            if (!key.second.isNull())
                seed.setValue(key.first, key.second);
        }
    }
    {
        QSettings settings(path, QSettings::IniFormat);
        QCOMPARE(Startup::readSettings(settings), logsToFile);
    }
    QCOMPARE(g_strServerIp, expectedServerIp);
    QCOMPARE(g_strUdsServerIp, expectedUds);
    // What the next start reads back from the file.
    QSettings reread(path, QSettings::IniFormat);
    // The defaults must be written back to the file, not just put into the globals.
    QCOMPARE(reread.value("set/ServerIp").toString(), expectedServerIp);
    QCOMPARE(reread.value("set/udsServerIp").toString(), expectedUds);
    QCOMPARE(reread.value("set/MsgOutput").toString(), storedMsgOutput);
}

// A data folder with something in every corner, beside a file that must survive.
static void fillDataFolder(const QString &data)
{
    QDir().mkpath(data + "chats/888/12");
    // One plain file, one hidden file and one file three folders down, so that deletion has to
    // recurse and also has something to leave alone.
    for (const char *name : {"config.ini", ".hidden", "chats/888/12/a.png"}) {
        QFile file(data + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
}

void tst_Startup::updateMarkerEmptiesOnlyDataFolder()
{
    QTemporaryDir root;
    const QString program = root.path() + "/program";
    const QString local = root.path() + "/AppData/Local";
    const QString data = local + "/KuvoRuVuvuza/";
    QDir().mkpath(program);
    fillDataFolder(data);
    QFile sibling(local + "/Other/keep.txt");
    QDir().mkpath(local + "/Other");
    QVERIFY(sibling.open(QIODevice::WriteOnly));
    sibling.close();

    // Without the marker the call returns false and touches nothing, so an ordinary start keeps
    // the user's data.
    QVERIFY(!Startup::consumeUpdateMarker(program, data));
    QVERIFY2(QFile::exists(data + "config.ini"), "no marker: nothing is removed");

    QFile marker(program + "/NewUpdate.exe");
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(Startup::consumeUpdateMarker(program, data));
    // Only the hidden entry is left, and the folder that holds it.
    QCOMPARE(QDir(data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{".hidden"});
    // The marker goes together with the data; if it stayed, the next start would empty the folder
    // again.
    QVERIFY(!QFile::exists(program + "/NewUpdate.exe"));
    QVERIFY(QFile::exists(sibling.fileName()));
    // The parents stay even though removing the data folder could leave them empty.
    QDir().remove(sibling.fileName());
    QDir().rmdir(local + "/Other");
    // The second round needs new data and a new marker, since the first one used up both. With the
    // sibling gone, the data folder is now the only entry in its parent, which must still not be
    // removed.
    fillDataFolder(data);
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    QVERIFY(Startup::consumeUpdateMarker(program, data));
    QVERIFY(QFileInfo(local).isDir());
    QVERIFY(QFileInfo(program).isDir());
}

void tst_Startup::deleteDirLeavesLinkTargets()
{
    QTemporaryDir root;
    const QString outside = root.path() + "/outside";
    QDir().mkpath(outside);
    QFile precious(outside + "/precious.txt");
    QVERIFY(precious.open(QIODevice::WriteOnly));
    precious.close();
    const QString data = root.path() + "/data";
    QDir().mkpath(data);
    QVERIFY(QFile::link(outside, data + "/linked-folder"));
    QVERIFY(QFile::link(outside, root.path() + "/data-link"));

    // Given a link to a folder, DeleteDir removes the link itself. Following it would delete
    // precious.txt, which lies outside the data.
    QVERIFY(Global::DeleteDir(root.path() + "/data-link"));
    QVERIFY(Global::DeleteDir(data));
    QVERIFY(!QFileInfo::exists(data));
    // isSymLink looks at the link itself, whereas an existence check would follow it to its
    // target.
    QVERIFY(!QFileInfo(root.path() + "/data-link").isSymLink());
    QVERIFY(QFile::exists(precious.fileName()));
    // A folder that does not exist counts as deleted, so callers need not check first.
    QVERIFY(Global::DeleteDir(root.path() + "/missing"));
}

void tst_Startup::deleteDirLeavesHiddenEntries()
{
    QTemporaryDir root;
    const QString data = root.path() + "/data";
    // Deletion does not enter a hidden folder, so even the plain file inside it stays. "sub" loses
    // its plain file but is kept by ".kept", while "empty-sub" goes once it is empty.
    for (const char *name : {"plain.txt", "sub/plain.txt", "sub/.kept", ".hidden-folder/plain.txt",
                             "empty-sub/plain.txt"}) {
        const QString path = data + "/" + name;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Hidden entries that are left behind do not count as a failure: the result is still true.
    QVERIFY(Global::DeleteDir(data));
    QStringList left;
    QDirIterator all(data, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (all.hasNext())
        left << all.next().mid(data.size() + 1);
    // QDirIterator promises no order, so the list is sorted before it is compared.
    left.sort();
    QCOMPARE(left, (QStringList{".hidden-folder", ".hidden-folder/plain.txt", "sub", "sub/.kept"}));
}

void tst_Startup::prepareDataFolderKeepsExistingFiles()
{
    QTemporaryDir root;
    const QString data = root.path() + "/KuvoRuVuvuza/";
    Startup::prepareDataFolder(data);
    for (const char *folder : {"images", "chats", "images/image"})
        QVERIFY2(QFileInfo(data + folder).isDir(), folder);
    const QString head = data + "images/image/default.png";
    // The file must load as an image; an empty or damaged copy would exist and still show nothing.
    QVERIFY(!QImage(head).isNull());

    // A head picture already there (the user's own) is not overwritten.
    QFile::remove(head);
    // The 8 x 8 size serves as the mark of the user's own picture: another size after the second
    // call means it was overwritten.
    QImage own(8, 8, QImage::Format_RGB32);
    own.fill(Qt::red);
    QVERIFY(own.save(head));
    Startup::prepareDataFolder(data);
    QCOMPARE(QImage(head).size(), QSize(8, 8));
}

void tst_Startup::dataFolderIsPrivate()
{
    // Made fresh by the start, and left open to others by an older run: 0700 either way.
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // Keeps just the permission bits of group and others, so 0 means that nobody but the owner has
    // access.
    const auto othersBits = [](const QString &path) {
        return int(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                    | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther));
    };
    QDir(g_strAppDataPath).removeRecursively();
    // setFolders has to create the folder as well as name it, and with private permissions from
    // the start.
    Startup::setFolders();
    QVERIFY(QFileInfo(g_strAppDataPath).isDir());
    QCOMPARE(othersBits(g_strAppDataPath), 0);
    // This makes the folder 0755; prepareDataFolder must then tighten a folder that already
    // exists, not only one it creates.
    QVERIFY(QFile::setPermissions(g_strAppDataPath, ownerOnly | QFile::ReadGroup | QFile::ExeGroup
                                                        | QFile::ReadOther | QFile::ExeOther));
    Startup::prepareDataFolder(g_strAppDataPath);
    QCOMPARE(othersBits(g_strAppDataPath), 0);

    // A link planted in its place is neither followed nor changed.
    QTemporaryDir root;
    const QString target = root.path() + "/elsewhere";
    QVERIFY(QDir().mkpath(target));
    QVERIFY(QFile::setPermissions(target, ownerOnly | QFile::ReadOther | QFile::ExeOther));
    QVERIFY(QFile::link(target, root.path() + "/KuvoRuVuvuza"));
    // The trailing slash makes this harder: a path ending in one is resolved through the link, so
    // the link must be recognised without it.
    Startup::makePrivate(root.path() + "/KuvoRuVuvuza/");
    QVERIFY(othersBits(target) != 0);
}

void tst_Startup::updaterStartsDetachedNamingItsClient()
{
    QTemporaryDir program;
    Startup::startUpdater(program.path());   // no updater there: nothing happens

    const QString record = program.path() + "/arguments.txt";
    QFile updater(program.path() + "/KuvoUpdate");
    QVERIFY(updater.open(QIODevice::WriteOnly));
    updater.write(QString("#!/bin/sh\necho \"$*\" > '%1'\n").arg(record).toUtf8());
    // The script must be complete and closed before it is started, since a file still open for
    // writing cannot be executed.
    updater.close();
    updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Startup::startUpdater(program.path());
    // The updater runs on its own, so the test has to wait for it. Waiting for the file to exist
    // would be too early, because the shell creates it empty before echo writes to it.
    QTRY_VERIFY(QFileInfo(record).size() > 0);
    QFile result(record);
    QVERIFY(result.open(QIODevice::ReadOnly));
    // Its only arguments name this client, the one process it may end.
    QCOMPARE(result.readAll().trimmed(), "--client-pid " + QByteArray::number(QCoreApplication::applicationPid()));
}

KUVO_TEST_GUILESS_MAIN(tst_Startup)
#include "tst_Startup.moc"
