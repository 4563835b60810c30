/*
 * Feeds hand-made login replies to ApplyLoginReply and checks the global login state, the ticket
 * kept in the settings and the head pictures fetched. Replies start from fullBody, are altered key
 * by key and wrapped by okReply; apply passes them on and collects the fetched names in m_heads.
 * stateText flattens the globals into one string for comparison. Pictures arrive through the event
 * loop, so a test polls for a fetch it expects and waits a short while for one that must not
 * happen.
 */
#include "AccountPlatform.h"

#include "account/ApplyLoginReply.h"
#include "account/StoredTicket.h"
#include "core/CachePath.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>

// How a login reply fills the login state, what it stores and what it fetches.
class tst_LoginReply : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void fillsLoginState_data();
    void fillsLoginState();
    void serverAddress_data();
    void serverAddress();
    void failedReplyShowsItsText_data();
    void failedReplyShowsItsText();
    void ticketStoredProtectedOnlyWhenNew();
    void headPictureFetchedOnlyWhenNeeded();
    void registrationLoginLeavesNewUserAndSchool();

private:
    // Applies {"code":0,"msg":"","body":body}; the head pictures fetched land in m_heads.
    bool apply(const QJsonObject &reply);

    std::unique_ptr<AccountPlatform> m_world;
    // Names in the order their pictures arrived. It keeps growing within a test, so a step that
    // expects a new result clears it first.
    QStringList m_heads;
};

// Code 0 marks success; failing replies are written out in their own table.
static QJsonObject okReply(const QJsonObject &body)
{
    return QJsonObject{{"code", 0}, {"msg", ""}, {"body", body}};
}

// A reply with each key the state table covers. Its values differ from the defaults wherever a row
// must tell "read from the reply" from "left at the default", as with 广东 against 北京 or age 36
// against 0.
static QJsonObject fullBody()
{
    return QJsonObject{
        {"uiId", 1001}, {"chat_server", "10.0.0.5:9000"}, {"nickName", "王老师"},
        {"userPwd", "teacher123"}, {"userIncome", 128.5}, {"newUser", 0}, {"niId", 7},
        {"headimg", "default.jpg"}, {"phone", "13800000001"}, {"area", "广东"},
        {"city", "深圳"}, {"birthday", "1990-05-01 08:30:00"}, {"age", 36}, {"sex", 2},
        {"shortDesc", "数学"}, {"blance", 500.25}, {"file_server", "10.0.0.6:40000"},
        {"fdfs_server", "http://10.0.0.7"},
    };
}

void tst_LoginReply::initTestCase()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
}

// Globals outlive a test, so each row starts from the reset state; otherwise a key that the reply
// lacks would show the value of the row before.
void tst_LoginReply::init()
{
    AccountPlatform::resetLoginState();
    m_heads.clear();
}

// Returns what ApplyLoginReply returns. A picture that arrives null is recorded with the prefix
// "null:", so a fetch that delivered no image cannot pass for a good one when names are compared.
bool tst_LoginReply::apply(const QJsonObject &reply)
{
    return ApplyLoginReply(reply, this, [this](const QPixmap &picture, const QString &headImg) {
        m_heads << (picture.isNull() ? QString("null:") : QString()) + headImg;
    });
}

// The state as text, key by key, so one table column holds what a reply leaves behind.
static QString stateText()
{
    // The order is fixed, and the expected strings in the table follow it; a field added here must
    // be added to every row. Empty texts appear as two bars side by side.
    return QStringList{
        QString::number(g_nUserId), g_strChatServerHost, QString::number(g_nChatServerPort),
        g_strNickName, g_strUserPwd, QString::number(g_dUserIncome), QString::number(g_nNewUser),
        QString::number(g_nOrgId), g_strHeadImg, g_strPhone, g_strArea, g_strCity,
        g_strBirthday, QString::number(g_nAge), QString::number(g_nSex), g_strShortDesc,
        QString::number(g_dBalance), g_strFileServerHost, QString::number(g_nFileServerPort),
        g_strFdfsServer}.join('|');
}

void tst_LoginReply::fillsLoginState_data()
{
    QTest::addColumn<QJsonObject>("body");
    QTest::addColumn<QString>("state");

    QTest::newRow("every key") << fullBody()
        << "1001|10.0.0.5|9000|王老师|teacher123|128.5|0|7|/image/default.png|13800000001|广东|深圳|"
           "1990-05-01|36|2|数学|500.25|10.0.0.6|40000|http://10.0.0.7";
    // The profile keys are read only when present: missing or null keep the defaults.
    QTest::newRow("empty body") << QJsonObject()
        << "0||0|||0|0|0|/image/default.png||北京|北京|2000-01-01|0|1||0||0|";
    // Null counts as missing: the region returns to 北京, the birthday to 2000-01-01, age to 0, sex
    // to 1 and the balance to 0, while the keys left intact still come through.
    QJsonObject nulls = fullBody();
    for (const char *key : {"area", "city", "birthday", "age", "sex", "shortDesc", "blance", "headimg"})
        nulls.insert(key, QJsonValue::Null);
    QTest::newRow("profile keys null")
        << nulls << "1001|10.0.0.5|9000|王老师|teacher123|128.5|0|7|/image/default.png|13800000001|"
                    "北京|北京|2000-01-01|0|1||0|10.0.0.6|40000|http://10.0.0.7";
    // An empty string is a value, unlike null, so it replaces the default and the four texts end
    // up empty.
    QJsonObject emptyTexts = fullBody();
    for (const char *key : {"area", "city", "birthday", "shortDesc"})
        emptyTexts.insert(key, "");
    QTest::newRow("present empty texts overwrite")
        << emptyTexts << "1001|10.0.0.5|9000|王老师|teacher123|128.5|0|7|/image/default.png|"
                         "13800000001||||36|2||500.25|10.0.0.6|40000|http://10.0.0.7";
    // A value of the wrong type reads as 0, as for the user id and the income. An address without
    // a port gives port 0, and so does 99999, which lies above 65535; the host is kept in both
    // cases.
    QJsonObject odd = fullBody();
    odd.insert("uiId", "1001");          // a number sent as text is no number
    odd.insert("userIncome", "lots");
    odd.insert("newUser", 1);
    odd.insert("birthday", "1990-05-01");
    odd.insert("chat_server", "chat.example");
    odd.insert("file_server", "files:99999");
    QTest::newRow("odd values")
        << odd << "0|chat.example|0|王老师|teacher123|0|1|7|/image/default.png|13800000001|广东|深圳|"
                  "1990-05-01|36|2|数学|500.25|files|0|http://10.0.0.7";
}

void tst_LoginReply::fillsLoginState()
{
    QFETCH(QJsonObject, body);
    QFETCH(QString, state);
    QVERIFY(apply(okReply(body)));
    QCOMPARE(stateText(), state);
    QVERIFY(m_heads.isEmpty());
}

// The host is the part before the first colon and the port the field after it. A port that is
// missing, not a number, or outside the range up to 65535 becomes 0, and further fields are
// ignored: "h:80:90" gives port 80.
void tst_LoginReply::serverAddress_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");

    QTest::newRow("host and port") << "chat.example:9000" << "chat.example" << 9000;
    QTest::newRow("port above 32767") << "10.1.1.1:40000" << "10.1.1.1" << 40000;
    QTest::newRow("highest port") << "h:65535" << "h" << 65535;
    QTest::newRow("one past it") << "h:65536" << "h" << 0;
    QTest::newRow("negative") << "h:-1" << "h" << 0;
    QTest::newRow("no colon") << "h" << "h" << 0;
    QTest::newRow("no number") << "h:abc" << "h" << 0;
    QTest::newRow("more fields") << "h:80:90" << "h" << 80;
}

void tst_LoginReply::serverAddress()
{
    QFETCH(QString, address);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString parsedHost;
    // Starts at -1, which no row expects, so a port that was not written would be noticed.
    int parsedPort = -1;
    ParseServerAddress(address, &parsedHost, &parsedPort);
    QCOMPARE(parsedHost, host);
    QCOMPARE(parsedPort, port);
}

// An empty object stands for a request that brought no answer; it has no message, so a fixed text
// is shown.
void tst_LoginReply::failedReplyShowsItsText_data()
{
    QTest::addColumn<QJsonObject>("reply");
    QTest::addColumn<QString>("text");
    QTest::newRow("transport failure") << QJsonObject() << "网络异常，登录失败！";
    QTest::newRow("refused") << QJsonObject{{"code", 1}, {"msg", "用户名或密码错误"}}
                             << "用户名或密码错误";
}

void tst_LoginReply::failedReplyShowsItsText()
{
    QFETCH(QJsonObject, reply);
    QFETCH(QString, text);
    // Stored first, so the end of the test can tell a ticket that was kept from one that was
    // removed.
    QVERIFY(StoredTicket::write(g_pSettings, "ticket-1"));
    QString shown;
    // Armed before apply, since the message box holds up the call until it is closed; reject ends
    // it once the text has been read.
    ModalCloser::whenShown([&shown](QWidget *box) {
        shown = box->findChild<QLabel *>("LabelContent")->text();
        static_cast<QDialog *>(box)->reject();
    });
    QVERIFY(!apply(reply));
    QCOMPARE(shown, text);
    // A failed login leaves -1, whereas an accepted reply without a user id gives 0, as in the
    // "empty body" row.
    QCOMPARE(g_nUserId, -1);
    // A refusal forgets the ticket, so the next start does not log in by itself.
    QCOMPARE(StoredTicket::read(g_pSettings), reply.isEmpty() ? QString("ticket-1") : QString());
}

// Applies the same ticket twice. The first time it must be stored in a form that does not show the
// plain text, and the second time the settings must stay untouched.
void tst_LoginReply::ticketStoredProtectedOnlyWhenNew()
{
    QJsonObject body = fullBody();
    body.insert("ticketId", "T-42");
    QVERIFY(apply(okReply(body)));
    QCOMPARE(g_strTicketId, QString("T-42"));
    QCOMPARE(StoredTicket::read(g_pSettings), QString("T-42"));
    QVERIFY(!g_pSettings->value("set/ticketId").toString().contains("T-42"));

    // The same ticket again writes nothing.
    g_pSettings->setValue("set/ticketId", "left alone");
    // The marker would be overwritten by any write. It no longer reads as a ticket, so only the
    // T-42 still in the login state can tell that this ticket is known.
    QVERIFY(apply(okReply(body)));
    QCOMPARE(g_pSettings->value("set/ticketId").toString(), QString("left alone"));

    // A value that is no sealed ticket reads as none.
    QCOMPARE(StoredTicket::read(g_pSettings), QString());
}

// Any real picture will do; the one start-up writes as the default head is at hand.
static QByteArray pngBytes()
{
    // An empty result, when the resource cannot be opened, would surface later as a "null:" entry
    // in m_heads.
    QFile picture(":/res/personal_profile/default.png");
    return picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
}

// The steps build on each other: every one depends on the head picture named by the login before
// and on the file created in the cache, so their order must be kept.
void tst_LoginReply::headPictureFetchedOnlyWhenNeeded()
{
    m_world->platform.storeFile("/head/1001.png", pngBytes());
    m_world->platform.storeFile("/head/1001-new.png", pngBytes());
    QJsonObject body = fullBody();

    body.insert("headimg", "/head/1001.png");
    QVERIFY(apply(okReply(body)));
    QTRY_COMPARE(m_heads, QStringList{"/head/1001.png"});

    // Cached and named as before: no fetch.
    QFile cached(CachePath::prepare(g_strAppDataPath + "images", "/head/1001.png"));
    // Opening for writing creates an empty file, which is enough: the check goes by whether the
    // file exists, not by what it holds.
    QVERIFY(cached.open(QIODevice::WriteOnly));
    cached.close();
    m_heads.clear();
    QVERIFY(apply(okReply(body)));
    // An unwanted fetch would need the event loop to arrive, so it gets 50 ms before the list is
    // declared empty.
    QTest::qWait(50);
    QVERIFY(m_heads.isEmpty());

    // A new picture named by the platform is fetched.
    body.insert("headimg", "/head/1001-new.png");
    // No clearing is needed here, as the step before has just proved the list empty.
    QVERIFY(apply(okReply(body)));
    QTRY_COMPARE(m_heads, QStringList{"/head/1001-new.png"});

    // A picture cached once is never fetched again, also when the login before named
    // another one.
    body.insert("headimg", "/head/1001.png");
    m_heads.clear();
    QVERIFY(apply(okReply(body)));
    QTest::qWait(50);
    QVERIFY(m_heads.isEmpty());

    // A path that would leave the cache is taken as the state's value but never fetched.
    m_heads.clear();
    body.insert("headimg", "/../../outside.png");
    QVERIFY(apply(okReply(body)));
    // The state takes the name unchanged, so code that builds a file path from it has to check it
    // again.
    QCOMPARE(g_strHeadImg, QString("/../../outside.png"));
    QTest::qWait(50);
    QVERIFY(m_heads.isEmpty());
}

void tst_LoginReply::registrationLoginLeavesNewUserAndSchool()
{
    QJsonObject body = fullBody();
    body.insert("newUser", 1);
    // Chosen to differ from the reply, which has newUser 1 and niId 7, so a value read by mistake
    // would show.
    g_nNewUser = 0;
    g_nOrgId = 3;
    // With the file gone, a fetch of the default picture would be due, which gives the empty list
    // below its meaning.
    QFile::remove(g_strAppDataPath + "images/image/default.png");
    // The extra argument selects the reading used after a registration; apply leaves it at its
    // default.
    QVERIFY(ApplyLoginReply(okReply(body), this,
                            [this](const QPixmap &, const QString &headImg) { m_heads << headImg; },
                            LoginReplyReader::RegistrationSuccess));
    QCOMPARE(g_nUserId, 1001);
    QCOMPARE(g_nNewUser, 0);
    QCOMPARE(g_nOrgId, 3);
    QCOMPARE(g_strHeadImg, QString("/image/default.png"));
    QTest::qWait(50);
    QVERIFY(m_heads.isEmpty());

    // The login window reads both, and fetches a default picture that is missing.
    QVERIFY(apply(okReply(body)));
    // The same reply now changes both values, so it is the kind of reader and not the reply that
    // made the difference.
    QCOMPARE(g_nNewUser, 1);
    QCOMPARE(g_nOrgId, 7);
    QTRY_COMPARE(m_heads.size(), 1);
}

KUVO_TEST_MAIN(tst_LoginReply)
#include "tst_LoginReply.moc"
