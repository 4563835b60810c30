#include "SimAccounts.h"
#include "SimCourses.h"
#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"

#include "TestMain.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

// The simulator's seed and services, as the client's login and course list meet them.
class TestPlatformSim : public QObject
{
    Q_OBJECT

private slots:
    void courseSearchReadsTheTextOfLaterPages();
    void initTestCase();
    void login_data();
    void login();
    void ticketLoginTakesOnlyTheLatestTicket();
    void courseListByJoinType_data();
    void courseListByJoinType();
    void friendsAndLessons_data();
    void friendsAndLessons();
    void clientLogsInThroughTheSimulator();
    void programPointsClientConfigAtItself();

private:
    // Posts the teacher's login through NAManager and returns the reply.
    static QJsonObject teacherLogin();

    SimDataSet m_data;
};

static QJsonObject loginParams(const QString &account, const QString &password,
                               const QString &flag)
{
    return QJsonObject{{"address", QStringLiteral("未知")}, {"username", account},
                       {"password", password}, {"source", "1"}, {"flag", flag}};
}

void TestPlatformSim::initTestCase()
{
    QString error;
    const QString seed = qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json";
    QVERIFY2(m_data.load(seed, &error), qPrintable(error));
}

void TestPlatformSim::login_data()
{
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<int>("uiId");  // 0: refused

    QTest::newRow("teacher by phone") << loginParams("13800000001", "teacher123", "5") << 1001;
    QTest::newRow("student by nickname")
        << loginParams(QStringLiteral("李同学"), "student123", "5") << 1002;
    QTest::newRow("wrong password") << loginParams("13800000001", "student123", "5") << 0;
    QTest::newRow("unknown account") << loginParams("13900000000", "teacher123", "5") << 0;
    QTest::newRow("SMS code") << loginParams("13800000002", "246810", "4") << 1002;
    QTest::newRow("wrong SMS code") << loginParams("13800000002", "246811", "4") << 0;
    QTest::newRow("SMS code as password") << loginParams("13800000002", "246810", "5") << 0;
    QTest::newRow("password as SMS code") << loginParams("13800000002", "student123", "4") << 0;
}

void TestPlatformSim::login()
{
    QFETCH(QJsonObject, params);
    QFETCH(int, uiId);
    SimAccounts accounts(m_data);
    const QJsonObject reply = accounts.login(params);

    QCOMPARE(reply.value("msg").toString().isEmpty(), uiId != 0);
    if (uiId == 0)
        return;
    const QJsonObject body = reply.value("body").toObject();
    QCOMPARE(body.value("uiId").toInt(), uiId);
    QVERIFY(!body.value("ticketId").toString().isEmpty());
    QVERIFY(body.value("chat_server").toString().contains(':'));
    QVERIFY(!body.contains("password"));
    QCOMPARE(body.value("userPwd"), m_data.user(uiId).value("password"));
}

void TestPlatformSim::ticketLoginTakesOnlyTheLatestTicket()
{
    SimAccounts accounts(m_data);
    const auto ticketOf = [](const QJsonObject &reply) {
        return reply.value("body").toObject().value("ticketId").toString();
    };
    const auto withTicket = [](const QString &ticket) {
        QJsonObject params = loginParams("13800000001", "", "5");
        params.insert("ticketId", ticket);
        return params;
    };
    const QString first = ticketOf(accounts.login(loginParams("13800000001", "teacher123", "5")));
    const QString second = ticketOf(accounts.login(withTicket(first)));
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    QVERIFY(!accounts.login(withTicket(first)).value("msg").toString().isEmpty());
    // Another account's ticket opens nothing.
    QJsonObject foreign = withTicket(second);
    foreign.insert("username", "13800000002");
    QVERIFY(!accounts.login(foreign).value("msg").toString().isEmpty());
}

void TestPlatformSim::courseListByJoinType_data()
{
    QTest::addColumn<int>("uiId");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QList<int>>("courseIds");
    QTest::addColumn<int>("joinType");
    QTest::addColumn<int>("totalPages");

    QTest::newRow("teacher") << 1001 << "1" << "10000" << QList<int>{2001, 2002} << 3 << 1;
    QTest::newRow("student") << 1002 << "1" << "10000" << QList<int>{2001} << 1 << 1;
    QTest::newRow("assistant") << 1003 << "1" << "10000" << QList<int>{2001} << 4 << 1;
    QTest::newRow("second page of one") << 1001 << "2" << "1" << QList<int>{2002} << 3 << 2;
    QTest::newRow("page past the end") << 1001 << "3" << "1" << QList<int>{} << 3 << 2;
}

void TestPlatformSim::courseListByJoinType()
{
    QFETCH(int, uiId);
    QFETCH(QString, page);
    QFETCH(QString, rows);
    QFETCH(QList<int>, courseIds);
    QFETCH(int, joinType);
    QFETCH(int, totalPages);

    SimCourses courses(m_data);
    const QJsonObject body = courses
        .queryMyCourseAnswerList(QJsonObject{{"page", page}, {"rows", rows},
                                             {"cjuType", "1,3,4"}, {"uiId", QString::number(uiId)}})
        .value("body").toObject();
    QList<int> ids;
    for (const QJsonValue &row : body.value("rows").toArray()) {
        ids << row.toObject().value("ciId").toInt();
        QCOMPARE(row.toObject().value("cjuType").toInt(), joinType);
        QCOMPARE(row.toObject().value("nickName").toString(), QStringLiteral("王老师"));
    }
    QCOMPARE(ids, courseIds);
    QCOMPARE(body.value("totalPages").toInt(), totalPages);
}

void TestPlatformSim::friendsAndLessons_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QString>("idKey");
    QTest::addColumn<QList<int>>("ids");

    QTest::newRow("teacher's friends") << "queryFriendList" << QJsonObject{{"uiId", "1001"}}
                                       << "uflUiId" << QList<int>{1002, 1003};
    QTest::newRow("student's friends") << "queryFriendList" << QJsonObject{{"uiId", "1002"}}
                                       << "uflUiId" << QList<int>{1001};
    QTest::newRow("lessons of a course") << "queryCpiListByCiId" << QJsonObject{{"ciId", "2001"}}
                                         << "cpiId" << QList<int>{3001, 3002};
    QTest::newRow("lessons of no course") << "queryCpiListByCiId" << QJsonObject{{"ciId", "9"}}
                                          << "cpiId" << QList<int>{};
}

void TestPlatformSim::friendsAndLessons()
{
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    QFETCH(QString, idKey);
    QFETCH(QList<int>, ids);

    SimAccounts accounts(m_data);
    SimCourses courses(m_data);
    const QJsonObject reply = method == "queryFriendList" ? accounts.queryFriendList(params)
                                                          : courses.queryCpiListByCiId(params);
    // The friend list pages its rows; the lesson list is the body itself.
    const QJsonValue body = reply.value("body");
    const QJsonArray rows = body.isArray() ? body.toArray() : body.toObject().value("rows").toArray();
    QList<int> found;
    for (const QJsonValue &row : rows)
        found << row.toObject().value(idKey).toInt();
    QCOMPARE(found, ids);
}

void TestPlatformSim::courseSearchReadsTheTextOfLaterPages()
{
    SimCourses courses(m_data);
    const auto names = [&courses](const QJsonObject &params) {
        QStringList found;
        const QJsonArray rows = courses.searchCourseList(params).value("body").toObject().value("rows").toArray();
        for (const QJsonValue &row : rows)
            found << row.toObject().value("ciName").toString();
        return found;
    };
    const QJsonObject page{{"page", "1"}, {"rows", "100"}, {"uiId", "1002"}};
    QJsonObject first = page;
    first.insert("searchName", "王老师");
    QJsonObject later = page;
    later.insert("nickName", "王老师");
    QVERIFY(!names(first).isEmpty());
    QVERIFY(names(first).size() < names(page).size());
    QCOMPARE(names(later), names(first));
}

QJsonObject TestPlatformSim::teacherLogin()
{
    auto *manager = new NAManager;
    QPointer<NAManager> alive(manager);
    QJsonObject reply;
    connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished),
            [&](QJsonObject object, void *) { reply = object; });
    manager->Request(PlatformApi::serviceUrl("aas"),
                     PlatformApi::signedBody("aas", "user", "login",
                                             loginParams("13800000001", "teacher123", "5")),
                     NAManager::ModeFormPost, nullptr, QString());
    if (!QTest::qWaitFor([&] { return alive.isNull(); }, 10000))
        return QJsonObject{{"msg", "no reply"}};
    return reply;
}

void TestPlatformSim::clientLogsInThroughTheSimulator()
{
    FakePlatform platform;
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    SimAccounts accounts(m_data);
    accounts.install(platform);
    QVERIFY(platform.listen());
    g_strServerIp = platform.hostAndPort();

    const QJsonObject reply = teacherLogin();
    QCOMPARE(reply.value("body").toObject().value("nickName").toString(), QStringLiteral("王老师"));
}

void TestPlatformSim::programPointsClientConfigAtItself()
{
    QTemporaryDir dir;
    const QString configPath = dir.filePath("config.ini");
    {
        QSettings config(configPath, QSettings::IniFormat);
        config.setValue("set/MsgOutput", "1");
        config.setValue("sign/aas", "Zq");  // the simulator must sign-check with this word
    }
    const QString portPath = dir.filePath("port");
    QProcess simulator;
    simulator.start(qEnvironmentVariable("KUVO_BIN_DIR") + "/platform-sim",
                    {"--port-file", portPath, "--client-config", configPath});
    QVERIFY(simulator.waitForStarted(5000));
    // The port file is the program's word that it listens; its start under a sanitizer on
    // a loaded machine takes many times a quiet start, so the limit only catches a hang.
    constexpr int kListeningLimitMs = 120000;
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(portPath).size() > 0 || simulator.state() != QProcess::Running,
                             kListeningLimitMs);
    QVERIFY2(simulator.state() == QProcess::Running, qPrintable(simulator.readAllStandardError()));

    QFile portFile(portPath);
    QVERIFY(portFile.open(QIODevice::ReadOnly));
    const QString host = "127.0.0.1:" + QString::fromLatin1(portFile.readAll().trimmed());
    QSettings config(configPath, QSettings::IniFormat);
    QCOMPARE(config.value("set/ServerIp").toString(), host);
    QCOMPARE(config.value("set/udsServerIp").toString(), host);
    QCOMPARE(config.value("set/MsgOutput").toString(), QString("1"));

    g_pSettings = &config;
    g_strServerIp = config.value("set/ServerIp").toString();
    const QJsonObject reply = teacherLogin();
    g_pSettings = nullptr;
    simulator.kill();
    simulator.waitForFinished(5000);
    QCOMPARE(reply.value("msg").toString(), QString());
    QCOMPARE(reply.value("body").toObject().value("uiId").toInt(), 1001);
}

KUVO_TEST_MAIN(TestPlatformSim)
#include "tst_PlatformSim.moc"
