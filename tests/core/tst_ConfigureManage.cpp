/*
 * Checks the file of login records: what a login writes, what the next start reads back, and what
 * happens when the file is damaged or its passwords can't be opened. A test lets ConfigureManage
 * create the file or writes one itself, then loads it and adds records. A second ConfigureManage
 * on the same path plays the next start, so whatever it lists must have come from disk. The file
 * is compressed XML, which is why checks on its text uncompress it first. The last argument of the
 * add calls decides whether the change is written at once or only kept in memory.
 */
#include "core/ConfigureManage.h"
#include "core/Singleton.h"

#include "TestMain.h"

#include "os/folders.h"

namespace {

// The path ConfigureManage takes when it is given none; only the first test uses it.
QString defaultFile()
{
    return QString::fromStdString(os::localAppDataFolder()) + "/KuvoRuVuvuza/config.data";
}

// The password element has no Protected attribute, so a password given here counts as plain text.
// It is the third argument but fills the middle place; all three are replaced in one pass, so a
// percent sign in a name does no harm.
QString userRecord(const QString &name, const QString &time, const QString &password = {})
{
    return QString("<Record><Username>%1</Username><Password>%3</Password>"
                   "<RememberPassword>1</RememberPassword><AutoLogin>0</AutoLogin>"
                   "<LastLoginTime>%2</LastLoginTime></Record>")
        .arg(name, time, password);
}

// qCompress() puts the uncompressed length in front as four bytes, highest first; the damage tests
// rely on that layout.
QByteArray recordsFile(const QString &userRecords, const QString &phoneRecords = {})
{
    const QString xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?><Configure><LoginRecord>"
                        "<LoginRecordUserName>" + userRecords + "</LoginRecordUserName>"
                        "<LoginRecordPhone>" + phoneRecords + "</LoginRecordPhone>"
                        "</LoginRecord><ChatRecord/></Configure>";
    return qCompress(xml.toUtf8(), 5);
}

// Returns nothing because QVERIFY and QCOMPARE leave the function with a plain return when they
// fail.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing file and an empty one both read as empty bytes; where the difference matters the tests
// ask QFile::exists().
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList names(const QList<UserLoginRecord> &records)
{
    QStringList result;
    for (const UserLoginRecord &record : records)
        result << record.userName;
    return result;
}

} // namespace

class tst_ConfigureManage : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void firstLoginCreatesFileAndNextStartListsIt();
    void secondLoginRefreshesInsteadOfAdding();
    void listsOrderByLastLogin_data();
    void listsOrderByLastLogin();
    void lookupByName_data();
    void lookupByName();
    void plainPasswordIsProtectedOnce();
    void damagedFileGivesEmptyListsUntilNextSave_data();
    void damagedFileGivesEmptyListsUntilNextSave();
    void passwordOfAnotherKeyReadsEmpty();

private:
    QString m_file;
};

// Runs before every data row too, and all rows of a function share one path. Without the removal a
// row would start with the records of the row before.
void tst_ConfigureManage::init()
{
    m_file = QDir::home().filePath("records-%1.data").arg(QTest::currentTestFunction());
    QFile::remove(m_file);
}

void tst_ConfigureManage::firstLoginCreatesFileAndNextStartListsIt()
{
    ConfigureManage *records = Singleton<ConfigureManage>::instance();
    QCOMPARE(Singleton<ConfigureManage>::instance(), records);
    // A missing file is a normal first start and loads successfully with empty lists, whereas a
    // file that exists but is empty counts as damaged.
    QVERIFY(records->load());
    QVERIFY(records->userLoginRecords().isEmpty());
    QVERIFY2(!QFile::exists(defaultFile()), "the template is not written before a record");

    records->addUserRecord("张三", "hunter2-secret", true, true, true);
    // An empty password is the other branch: it is written as a bare element, with nothing to
    // protect.
    records->addUserRecord("nopass", "", false, false, true);
    const QByteArray text = qUncompress(readFile(defaultFile()));
    QVERIFY(text.startsWith("<?xml version='1.0' encoding='utf-8'?>\n<Configure>\n    <"));
    QVERIFY(text.contains("<ChatRecord/>"));
    QVERIFY(text.contains("<Password Protected=\"1\">"));
    QVERIFY(text.contains("<Password/>"));
    QVERIFY(!text.contains("hunter2"));

    ConfigureManage nextStart;
    QVERIFY(nextStart.load());
    const QList<UserLoginRecord> listed = nextStart.userLoginRecords();
    QCOMPARE(listed.size(), 2);
    // The two logins may fall within the same second; records with equal times keep their file
    // order, so the first one added still comes first.
    QCOMPARE(listed[0].userName, QString("张三"));
    QCOMPARE(listed[0].password, QString("hunter2-secret"));
    QVERIFY(listed[0].rememberPassword && listed[0].autoLogin);
    QCOMPARE(listed[1].password, QString());
    QVERIFY(!listed[1].rememberPassword && !listed[1].autoLogin);
}

// Alice starts out older than Bob, 2020 against 2021. Logging in again updates her record with the
// present time, so the list still has two names but she moves to the end.
void tst_ConfigureManage::secondLoginRefreshesInsteadOfAdding()
{
    writeFile(m_file, recordsFile(userRecord("alice", "2020-01-01 08:00:00")
                                      + userRecord("bob", "2021-01-01 08:00:00"),
                                  "<Record><PhoneNumber>13800000000</PhoneNumber>"
                                  "<LastLoginTime>2021-01-01 08:00:00</LastLoginTime></Record>"));
    ConfigureManage records(m_file);
    QVERIFY(records.load());
    // Kept in memory only; the phone record on the next line is saved and writes both changes to
    // the file.
    records.addUserRecord("alice", "new-password", false, true, false);
    records.addPhoneRecord("13900000000", true);

    ConfigureManage reread(m_file);
    QVERIFY(reread.load());
    const QList<UserLoginRecord> users = reread.userLoginRecords();
    QCOMPARE(names(users), QStringList({"bob", "alice"}));
    QCOMPARE(users[1].password, QString("new-password"));
    QVERIFY(!users[1].rememberPassword && users[1].autoLogin);
    QCOMPARE(reread.phoneLoginRecords(), QStringList({"13800000000", "13900000000"}));
}

void tst_ConfigureManage::listsOrderByLastLogin_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("newest last whatever the file order")
        << userRecord("c", "2022-05-01 10:00:00") + userRecord("a", "2019-12-31 23:59:59")
               + userRecord("b", "2022-05-01 09:59:59")
        << QStringList({"a", "b", "c"});
    // Neither record may push out the other, which would happen if the list were keyed by login
    // time.
    QTest::newRow("equal times both listed in file order")
        << userRecord("x", "2022-01-01 00:00:00") + userRecord("y", "2022-01-01 00:00:00")
        << QStringList({"x", "y"});
    // Such a record can't be given a place in the order, so it is not listed at all.
    QTest::newRow("record without login time left out")
        << userRecord("a", "2022-01-01 00:00:00")
               + "<Record><Username>ghost</Username></Record>"
        << QStringList({"a"});
}

void tst_ConfigureManage::listsOrderByLastLogin()
{
    QFETCH(QString, records);
    QFETCH(QStringList, expected);
    writeFile(m_file, recordsFile(records));
    ConfigureManage manage(m_file);
    QVERIFY(manage.load());
    QCOMPARE(names(manage.userLoginRecords()), expected);
}

void tst_ConfigureManage::lookupByName_data()
{
    QTest::addColumn<QString>("records");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("addChangesList");
    const QString alice = userRecord("alice", "2020-01-01 00:00:00");
    const QString nameless = "<Record><LastLoginTime>2020-01-01 00:00:00</LastLoginTime></Record>";
    QTest::newRow("known name") << alice << "alice" << true << false;
    QTest::newRow("unknown name") << alice << "carol" << false << true;
    // A record without a name ends the search, so Alice behind it is reported as not found. Adding
    // her still leaves the count as it was, at two.
    QTest::newRow("nameless record before the match") << nameless + alice << "alice" << false
                                                      << false;
    QTest::newRow("nameless record after the match") << alice + nameless << "alice" << true
                                                     << false;
}

// The record returned carries the requested name even when nothing matched, so the name can't tell
// the cases apart. The remember flag can: the file's records have it set, and a record for an
// unknown name does not.
void tst_ConfigureManage::lookupByName()
{
    QFETCH(QString, records);
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(bool, addChangesList);
    writeFile(m_file, recordsFile(records));
    ConfigureManage manage(m_file);
    QVERIFY(manage.load());

    const UserLoginRecord record = manage.userLoginRecord(name);
    QCOMPARE(record.userName, name);
    QCOMPARE(record.rememberPassword, found);

    const int before = manage.userLoginRecords().size();
    manage.addUserRecord(name, "pw", true, true, false);
    QCOMPARE(manage.userLoginRecords().size() != before, addChangesList);
}

// A file with a readable password still gives that password, but is rewritten in protected form
// without any login taking place.
void tst_ConfigureManage::plainPasswordIsProtectedOnce()
{
    writeFile(m_file, recordsFile(userRecord("old", "2018-01-01 00:00:00", "plain-pw-123")));
    ConfigureManage records(m_file);
    QVERIFY(records.load());
    // value(0) gives an empty record if the list is empty, so the comparison fails cleanly where
    // an index would abort.
    QCOMPARE(records.userLoginRecords().value(0).password, QString("plain-pw-123"));

    const QByteArray text = qUncompress(readFile(m_file));
    QVERIFY(!text.contains("plain-pw-123"));
    QVERIFY(text.contains("Protected=\"1\""));

    const QByteArray stored = readFile(m_file);
    ConfigureManage nextStart(m_file);
    QVERIFY(nextStart.load());
    QCOMPARE(nextStart.userLoginRecord("old").password, QString("plain-pw-123"));
    // The second start finds the password protected already and must leave the file byte for byte
    // as it was.
    QCOMPARE(readFile(m_file), stored);
}

// Each row breaks a different stage: no valid compression, good compression around bad XML, a
// stream that ends early, a false length and no content at all.
void tst_ConfigureManage::damagedFileGivesEmptyListsUntilNextSave_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not compressed") << QByteArray("<Configure/>");
    QTest::newRow("compressed, not xml") << qCompress("Configure <<<", 5);
    QTest::newRow("cut short") << recordsFile(userRecord("a", "2020-01-01 00:00:00")).left(20);
    QByteArray hugeLength = recordsFile(userRecord("a", "2020-01-01 00:00:00"));
    // The first byte is the highest of the length word, so the file now claims at least
    // 0x7f000000, or 2130706432, bytes. Loading has to report failure and not trust that number.
    hugeLength[0] = '\x7f';
    QTest::newRow("length word of two gigabytes") << hugeLength;
    QTest::newRow("empty file") << QByteArray();
}

void tst_ConfigureManage::damagedFileGivesEmptyListsUntilNextSave()
{
    QFETCH(QByteArray, content);
    writeFile(m_file, content);
    ConfigureManage records(m_file);
    QVERIFY(!records.load());
    QVERIFY(records.userLoginRecords().isEmpty());
    QVERIFY(records.phoneLoginRecords().isEmpty());
    records.addPhoneRecord("13800000000", false);
    // The unsaved change leaves the damaged file untouched. The next saved record replaces it and
    // brings along the phone number that was waiting in memory.
    QCOMPARE(readFile(m_file), content);

    records.addUserRecord("fresh", "pw", true, false, true);
    ConfigureManage reread(m_file);
    QVERIFY(reread.load());
    QCOMPARE(names(reread.userLoginRecords()), QStringList({"fresh"}));
    QCOMPARE(reread.phoneLoginRecords(), QStringList({"13800000000"}));
}

// The key that protects passwords depends on the home folder. Under another HOME the file loads
// and the name and flags are readable, but the password comes back empty.
void tst_ConfigureManage::passwordOfAnotherKeyReadsEmpty()
{
    ConfigureManage records(m_file);
    QVERIFY(records.load());
    records.addUserRecord("alice", "pw-of-this-user", true, true, true);

    const QByteArray ownHome = qgetenv("HOME");
    QTemporaryDir otherHome;
    qputenv("HOME", otherHome.path().toUtf8());
    ConfigureManage elsewhere(m_file);
    const bool loaded = elsewhere.load();
    const UserLoginRecord record = elsewhere.userLoginRecord("alice");
    // Put back before the first check, because a failing QVERIFY leaves the function at once and
    // the tests after it would run in the wrong home.
    qputenv("HOME", ownHome);

    QVERIFY(loaded);
    QCOMPARE(record.userName, QString("alice"));
    QCOMPARE(record.password, QString());
    QVERIFY(record.rememberPassword && record.autoLogin);
}

KUVO_TEST_MAIN(tst_ConfigureManage)
#include "tst_ConfigureManage.moc"
