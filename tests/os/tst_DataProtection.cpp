/*
 * Seals short texts with the key in the user's home and opens them again, then repeats this with
 * damaged seals, another home and a key file that others may read. Sealing makes the key file when
 * there is none, while opening must not make one. A failed opening has to return false and empty
 * its output, which is why outputs start as "stale" in several tests. Tests that change HOME or
 * the file's mode put it back, because they all share one key.
 */
#include "os/DataProtection.h"

#include "TestMain.h"

#include <sys/stat.h>

class tst_DataProtection : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void keyFileIsPrivate();
    void sealsAreNeverAlike();
    void changedDataFailsCleanly_data();
    void changedDataFailsCleanly();
    void anotherUsersKeyFailsCleanly();
    void looseKeyFileIsRefused();
};

static std::string bytesOf(const QByteArray &data)
{
    return std::string(data.constData(), static_cast<std::size_t>(data.size()));
}

void tst_DataProtection::roundTrip_data()
{
    QTest::addColumn<QByteArray>("plain");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("ascii password") << QByteArray("s3cret!");
    QTest::newRow("chinese utf-8") << QString("密码123").toUtf8();
    // The length is given because the array would otherwise end at the first zero byte and the row
    // would test an empty text.
    QTest::newRow("binary with zero bytes") << QByteArray("\0\x01\xff\0", 4);
}

void tst_DataProtection::roundTrip()
{
    QFETCH(QByteArray, plain);
    std::string sealed;
    QVERIFY(os::protectData(bytesOf(plain), sealed));
    // An empty text is found at position 0 of any string, so the search says nothing for that row.
    QVERIFY(sealed.find(bytesOf(plain)) == std::string::npos || plain.isEmpty());
    std::string opened = "stale";
    QVERIFY(os::unprotectData(sealed, opened));
    QCOMPARE(QByteArray::fromStdString(opened), plain);
}

void tst_DataProtection::keyFileIsPrivate()
{
    std::string sealed;
    // Sealing comes first so that the key file exists when stat() looks at it.
    QVERIFY(os::protectData("x", sealed));
    struct stat info = {};
    QCOMPARE(::stat(os::userKeyFile().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    QCOMPARE(info.st_mode & 0777, 0600u);
    QCOMPARE(info.st_size, 32);
}

void tst_DataProtection::sealsAreNeverAlike()
{
    // A fixed nonce would give equal seals for equal texts and break GCM outright.
    std::string first, second;
    QVERIFY(os::protectData("same text", first));
    QVERIFY(os::protectData("same text", second));
    QVERIFY(first != second);
}

void tst_DataProtection::changedDataFailsCleanly_data()
{
    QTest::addColumn<int>("flipAt");     // byte to flip; -1 flips nothing
    QTest::addColumn<int>("keepBytes");  // bytes kept from the front; -1 keeps all
    // Offsets 5 and 17 are fixed places in the seal, so a change to the length of its header or
    // nonce means choosing them anew. The last byte is written as -2 because the seal's size is
    // known only after sealing.
    QTest::newRow("header") << 0 << -1;
    QTest::newRow("nonce") << 5 << -1;
    QTest::newRow("ciphertext") << 17 << -1;
    QTest::newRow("tag") << -2 << -1;
    QTest::newRow("cut tag") << -1 << 30;
    QTest::newRow("shorter than a seal") << -1 << 10;
    QTest::newRow("nothing") << -1 << 0;
}

void tst_DataProtection::changedDataFailsCleanly()
{
    QFETCH(int, flipAt);
    QFETCH(int, keepBytes);
    std::string sealed;
    QVERIFY(os::protectData("password", sealed));
    if (flipAt == -2)
        flipAt = static_cast<int>(sealed.size()) - 1;
    // Flipping one bit always changes the byte, whatever value it had.
    if (flipAt >= 0)
        sealed[static_cast<std::size_t>(flipAt)] ^= 0x01;
    if (keepBytes >= 0)
        sealed.resize(static_cast<std::size_t>(keepBytes));
    std::string plain = "stale";
    QVERIFY(!os::unprotectData(sealed, plain));
    QVERIFY(plain.empty());
}

void tst_DataProtection::anotherUsersKeyFailsCleanly()
{
    std::string sealed;
    QVERIFY(os::protectData("password", sealed));

    const QByteArray ownHome = qgetenv("HOME");
    QTemporaryDir otherHome;
    // The key's place must follow HOME at each call, not be remembered from the first. The seal is
    // tried here twice: with no key at all, then with the key that sealing "other" has made in
    // this home.
    qputenv("HOME", otherHome.path().toUtf8());
    std::string plain = "stale";
    const bool openedWithoutKey = os::unprotectData(sealed, plain);
    const bool keyMadeByReading = QFile::exists(QString::fromStdString(os::userKeyFile()));
    std::string ownSeal;
    QVERIFY(os::protectData("other", ownSeal));
    const bool openedWithOtherKey = os::unprotectData(sealed, plain);
    qputenv("HOME", ownHome);

    // These results are checked only after HOME is back, since a failing QVERIFY leaves the
    // function at once and later tests would look for their key in the wrong home.
    QVERIFY(!openedWithoutKey);
    QVERIFY(!keyMadeByReading);
    QVERIFY(!openedWithOtherKey);
    QVERIFY(plain.empty());
    // The same seal still opens with the first key, so the failures above came from the key and
    // not from the seal.
    QVERIFY(os::unprotectData(sealed, plain));
    QCOMPARE(plain, std::string("password"));
}

void tst_DataProtection::looseKeyFileIsRefused()
{
    std::string sealed;
    QVERIFY(os::protectData("password", sealed));
    const QString keyFile = QString::fromStdString(os::userKeyFile());
    const auto privateMode = QFile::ReadOwner | QFile::WriteOwner;
    // This gives mode 0644. Sealing must refuse such a key as well as opening.
    QVERIFY(QFile::setPermissions(keyFile, privateMode | QFile::ReadGroup | QFile::ReadOther));
    std::string plain, again;
    const bool opened = os::unprotectData(sealed, plain);
    const bool sealedAgain = os::protectData("password", again);
    QVERIFY(QFile::setPermissions(keyFile, privateMode));

    QVERIFY(!opened);
    QVERIFY(!sealedAgain);
    // Opening works again once the mode is restored: the refusal has neither replaced nor deleted
    // the key, which would have made older seals unreadable.
    QVERIFY(os::unprotectData(sealed, plain));
}

KUVO_TEST_GUILESS_MAIN(tst_DataProtection)
#include "tst_DataProtection.moc"
