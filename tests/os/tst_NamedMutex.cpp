/*
 * Checks that a named mutex admits one holder at a time, frees its name when destroyed, and cannot
 * be blocked by a lock file that somebody else has prepared. Two objects in one process are
 * enough, because the locks belong to open files and not to processes. The trap test locks a file
 * where the mutex might look, then needs the mutex to be valid all the same and still to shut out
 * a second one.
 */
#include "os/NamedMutex.h"

#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

class tst_NamedMutex : public QObject
{
    Q_OBJECT
private slots:
    void secondHolderSeesFirst();
    void nameIsFreeAfterOwnerEnds();
    void foreignHolderCannotBlock_data();
    void foreignHolderCannotBlock();

private:
    // Holds an exclusive lock on `path` as another process would; -1 when it cannot.
    static int holdLock(const QString &path);
};

int tst_NamedMutex::holdLock(const QString &path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    // LOCK_NB makes a taken lock fail at once instead of hanging the test. On success the caller
    // owns the descriptor, and closing it releases the lock.
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void tst_NamedMutex::secondHolderSeesFirst()
{
    os::NamedMutex first("KuvoTestOnly");
    QVERIFY(first.isValid());
    QVERIFY(!first.alreadyExists());

    // The lock is per open file, so a second open in the same process stands in
    // for a second process.
    os::NamedMutex second("KuvoTestOnly");
    QVERIFY(second.alreadyExists());
    QVERIFY(!second.isValid());
}

void tst_NamedMutex::nameIsFreeAfterOwnerEnds()
{
    { os::NamedMutex owner("KuvoTestAgain"); QVERIFY(owner.isValid()); }
    // The block above has destroyed the owner, so its lock must be gone although the process still
    // runs.
    os::NamedMutex next("KuvoTestAgain");
    QVERIFY(next.isValid());
    QVERIFY(!next.alreadyExists());
}

void tst_NamedMutex::foreignHolderCannotBlock_data()
{
    // What another local user can prepare, all in places anybody may write to; each
    // place holds a locked file under the name the mutex would use there.
    QTest::addColumn<QString>("trap");
    QTest::newRow("fixed name in /tmp") << "fixed";
    QTest::newRow("folder in /tmp open to all") << "open folder";
    QTest::newRow("folder in /tmp is a link") << "linked folder";
    QTest::newRow("runtime folder open to all") << "open runtime";
}

void tst_NamedMutex::foreignHolderCannotBlock()
{
    QFETCH(QString, trap);
    // The process id keeps parallel runs apart. With process 4321 and user 1000 the folder is
    // /tmp/KuvoTestTrap4321.1000, the file in it KuvoTestTrap4321.lock, and the fixed name
    // /tmp/KuvoTestTrap4321.1000.lock.
    const QString name = QString("KuvoTestTrap%1").arg(QCoreApplication::applicationPid());
    const QString tmpFolder = QString("/tmp/%1.%2").arg(name).arg(::geteuid());
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", "");

    QString trapFile;
    if (trap == "fixed") {
        trapFile = QString("/tmp/%1.%2.lock").arg(name).arg(::geteuid());
    } else if (trap == "open folder") {
        QVERIFY(QDir().mkpath(tmpFolder));
        // 0x7777 sets every read, write and execute flag in Qt's notation, which is mode 0777 on
        // disk.
        QVERIFY(QFile::setPermissions(tmpFolder, QFile::Permissions(0x7777)));
        trapFile = tmpFolder + "/" + name + ".lock";
    } else if (trap == "linked folder") {
        // The link is made at the mutex's folder name and leads to `elsewhere`, so the locked file
        // lies behind it.
        QVERIFY(QFile::link(elsewhere.path(), tmpFolder));
        trapFile = elsewhere.path() + "/" + name + ".lock";
    } else {
        QVERIFY(QFile::setPermissions(elsewhere.path(), QFile::Permissions(0x7777)));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(elsewhere.path()));
        trapFile = elsewhere.path() + "/" + name + ".lock";
    }
    const int foreign = holdLock(trapFile);
    // Without a lock really held here the checks below would prove nothing.
    QVERIFY(foreign >= 0);

    {
        os::NamedMutex mutex(name.toStdString());
        QVERIFY(mutex.isValid());
        QVERIFY(!mutex.alreadyExists());
        // The second object must find the first one, which shows that both avoid the trap in the
        // same way and still meet at one lock.
        os::NamedMutex second(name.toStdString());
        QVERIFY(second.alreadyExists());
    }

    ::close(foreign);
    QFile::remove(trapFile);
    // The link goes before the recursive removal, which therefore cannot reach into `elsewhere`.
    // For a real folder this call fails and the next line does the work.
    QFile::remove(tmpFolder);   // the link
    QDir(tmpFolder).removeRecursively();
    qputenv("XDG_RUNTIME_DIR", runtime);
}

KUVO_TEST_GUILESS_MAIN(tst_NamedMutex)
#include "tst_NamedMutex.moc"
