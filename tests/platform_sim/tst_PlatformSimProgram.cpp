#include "SimulatorProgram.h"

#include "blackboard/BoardMessage.h"
#include "classroom/SharedMediaRules.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceRowReader.h"
#include "core/ChatClient.h"
#include "core/ChatMessageType.h"
#include "core/DownloadZt.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "os/fileversion.h"
#include "os/signature.h"

#include "Frame.h"
#include "RoomMember.h"
#include "RawMessageClient.h"
#include "TestMain.h"
#include "UpdateManifest.h"

#include <QBuffer>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QUrl>
#include <QUuid>

#include <sys/stat.h>

#include <memory>

// The simulator program itself, started as scripts/run.sh starts it, walked over its
// real ports along the roads the client takes: requests signed as the client signs
// them, uploads and downloads through the client's own transfer classes.
class tst_PlatformSimProgram : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void uploadedFileIsStoredAndServed();
    void rechargeCodePaysAndRaisesTheBalance();
    void conversionServerIsNamedToTheClient();
    void paymentPaysItsEarner_data();
    void paymentPaysItsEarner();
    void seededFilesAreServed();
    void offeredUpdateIsSignedByThePinnedKey_data();
    void offeredUpdateIsSignedByThePinnedKey();
    void messagesWaitForTheAbsent();
    void readMarksEndTheUnreadCount();
    void newUserOnlyAtTheFirstLogin();
    void newAccountHasTheWelcomeCoupons();
    void defaultHeadPictureIsServed();
    void restartKeepsEveryAddress();
    void seededSizesAndCountsAddUp();
    void finishedBroadcastLeavesTheWatchAddress();
    void fileStoreIsPrivateAndPlantedLinksAreNotFollowed();
    void messageServerJoinsWithTheLoginTicket();

private:
    // One platform request, signed and sent as the client sends it; the reply object,
    // empty when none came.
    static QJsonObject ask(const QString &pathWord, const QString &service, const QString &method,
                           const QJsonObject &params, const QByteArray &ownSignText = QByteArray());
    static QJsonObject body(const QJsonObject &reply) { return reply.value("body").toObject(); }
    // The bytes at `url`, fetched as the client fetches stored files; null when none came.
    static QByteArray fetch(const QString &url);
    // Downloads the file (room, owner, name) from the file server as a board or chat
    // does; the local path, empty when the download failed.
    QString download(int roomId, int ownerId, const QString &name);
    static double balance(int uiId);
    static QJsonObject login(const QString &account, const QString &password);
    // The login ticket a seeded user joins the message server with, from a login now
    // (which replaces the user's last ticket: the student's is kept in m_ticketId).
    QByteArray ticketOf(int uiId);
    // The income the account's next login shows.
    static double income(const QString &account, const QString &password);
    // A chat message as the client builds it.
    static QJsonObject chatMessage(int senderId, const QString &receiver, int roomId, const QString &text);
    static QJsonObject friendRow(int uiId, int friendId);
    static QJsonObject courseRow(int uiId, int ciId);
    // Registers a new account; its uiId, 0 when refused.
    static int registerAccount(const QString &phone, const QString &nickName);
    static QJsonArray incomesToday(int uiId);
    // Every file row of the user's disk, folders walked through.
    static QList<QJsonObject> diskFiles(int uiId, int folderId = 0);
    QJsonObject seed() const;

    std::unique_ptr<SimulatorProgram> m_simulator;
    std::unique_ptr<QSettings> m_config;
    QTemporaryDir m_downloads;
    int m_downloadCount = 0;
    QString m_ticketId;   // of the student's login
    quint16 m_messagePort = 0;
};

void tst_PlatformSimProgram::initTestCase()
{
    m_simulator = std::make_unique<SimulatorProgram>();
    QVERIFY2(m_simulator->waitUntilListening(), qPrintable(m_simulator->output()));
    // The client reads its key words from the config the simulator was pointed at.
    m_config = std::make_unique<QSettings>(m_simulator->configPath(), QSettings::IniFormat);
    g_pSettings = m_config.get();
    g_strServerIp = m_config->value("set/ServerIp").toString();
    g_strUdsServerIp = m_config->value("set/udsServerIp").toString();
    QCOMPARE(g_strServerIp, m_simulator->hostAndPort());

    const QJsonObject login = body(ask("aas", "user", "login",
                                       {{"address", QStringLiteral("未知")}, {"username", "13800000002"},
                                        {"password", "student123"}, {"source", "1"}, {"flag", "5"}}));
    QCOMPARE(login.value("uiId").toInt(), 1002);
    g_nUserId = 1002;
    m_ticketId = login.value("ticketId").toString();
    m_messagePort = quint16(login.value("chat_server").toString().section(':', 1).toUInt());
    g_strFdfsServer = login.value("fdfs_server").toString();
    const QString fileServer = login.value("file_server").toString();
    g_strFileServerHost = fileServer.section(':', 0, 0);
    g_nFileServerPort = fileServer.section(':', 1).toInt();
    QVERIFY(g_nFileServerPort > 0);
    QVERIFY(m_messagePort > 0);
}

void tst_PlatformSimProgram::cleanupTestCase()
{
    g_pSettings = nullptr;
}

QJsonObject tst_PlatformSimProgram::ask(const QString &pathWord, const QString &service, const QString &method,
                                        const QJsonObject &params, const QByteArray &ownSignText)
{
    auto *manager = new NAManager;
    QPointer<NAManager> alive(manager);
    QObject receiver;   // ends the connection when this returns, whatever comes later
    QJsonObject reply;
    connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), &receiver,
            [&reply](QJsonObject object, void *) { reply = object; });
    const QString body = ownSignText.isNull() ? PlatformApi::signedBody(pathWord, service, method, params)
                                              : PlatformApi::signedBodyOver(ownSignText, service, method, params);
    manager->Request(PlatformApi::serviceUrl(pathWord), body, NAManager::ModeFormPost, nullptr, QString());
    if (!QTest::qWaitFor([&] { return alive.isNull(); }, 20000))
        return QJsonObject();
    return reply;
}

QByteArray tst_PlatformSimProgram::fetch(const QString &url)
{
    auto *manager = new NAManager;
    QPointer<NAManager> alive(manager);
    QObject receiver;
    QByteArray bytes;
    connect(manager, QOverload<QByteArray, void *>::of(&NAManager::signal_reply_finished), &receiver,
            [&bytes](QByteArray received, void *) { bytes = received; });
    manager->Request(url, QString(), NAManager::ModeGet, nullptr, QString());
    if (!QTest::qWaitFor([&] { return alive.isNull(); }, 20000))
        return QByteArray();
    return bytes;
}

QString tst_PlatformSimProgram::download(int roomId, int ownerId, const QString &name)
{
    // The local file's name is the name asked for; a folder of its own keeps each apart.
    const QString folder = m_downloads.filePath(QString::number(++m_downloadCount));
    const QString path = folder + '/' + name;
    if (!QDir().mkpath(folder))
        return QString();
    auto *transfer = new DownloadZt(unsigned(roomId), unsigned(ownerId), path, this, 20000);
    QSignalSpy done(transfer, &DownloadZt::signal_DownloadComplete);
    const bool isDone = done.wait(30000);
    delete transfer;
    return isDone && done.first().at(1).toBool() ? path : QString();
}

double tst_PlatformSimProgram::balance(int uiId)
{
    return body(ask("aas", "user", "getUserInfoById", {{"uiId", QString::number(uiId)}})).value("blance").toDouble(-1);
}

QJsonObject tst_PlatformSimProgram::login(const QString &account, const QString &password)
{
    return body(ask("aas", "user", "login",
                    {{"address", QStringLiteral("未知")}, {"username", account}, {"password", password},
                     {"source", "1"}, {"flag", "5"}}));
}

QByteArray tst_PlatformSimProgram::ticketOf(int uiId)
{
    const QString password = uiId == 1001 ? "teacher123" : uiId == 1003 ? "assist123" : "student123";
    const QString ticket = login(QString::number(13800000000LL + uiId - 1000), password).value("ticketId").toString();
    if (uiId == 1002)
        m_ticketId = ticket;
    return ticket.toLatin1();
}

double tst_PlatformSimProgram::income(const QString &account, const QString &password)
{
    return login(account, password).value("userIncome").toDouble(-1);
}

QJsonObject tst_PlatformSimProgram::chatMessage(int senderId, const QString &receiver, int roomId, const QString &text)
{
    return QJsonObject{{"content", text},
                       {"msgSendTime", QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss")},
                       {"reviceUserId", receiver},
                       {"roomId", QString::number(roomId)},
                       {"sendUserId", QString::number(senderId)},
                       {"sendUserImg", "default.jpg"},
                       {"sendUserRole", "*"},
                       {"sendUsername", "x"},
                       {"typeId", "0"},
                       {"uuid", QUuid::createUuid().toString(QUuid::WithoutBraces)}};
}

QJsonObject tst_PlatformSimProgram::friendRow(int uiId, int friendId)
{
    const QJsonObject friends = body(ask("aas", "user", "queryFriendList",
                                         {{"page", "1"}, {"rows", "10000"}, {"uiId", QString::number(uiId)}}));
    for (const QJsonValue &row : friends.value("rows").toArray()) {
        if (row.toObject().value("uflUiId").toInt() == friendId)
            return row.toObject();
    }
    return QJsonObject();
}

QJsonObject tst_PlatformSimProgram::courseRow(int uiId, int ciId)
{
    const QJsonObject courses = body(ask("rms", "course", "queryMyCourseAnswerList",
                                         {{"page", "1"}, {"rows", "10000"}, {"cjuType", "1,3,4"},
                                          {"uiId", QString::number(uiId)}}));
    for (const QJsonValue &row : courses.value("rows").toArray()) {
        if (row.toObject().value("ciId").toInt() == ciId)
            return row.toObject();
    }
    return QJsonObject();
}

int tst_PlatformSimProgram::registerAccount(const QString &phone, const QString &nickName)
{
    return body(ask("aas", "user", "saveOrUpdate",
                    {{"flag", "1"}, {"phone", phone}, {"nickName", nickName}, {"userPwd", "fresh123"}}))
        .value("uiId").toInt();
}

QJsonArray tst_PlatformSimProgram::incomesToday(int uiId)
{
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    return body(ask("mbs", "orders", "queryConsumeList",
                    {{"earnerId", QString::number(uiId)}, {"beginDate", today}, {"endDate", today}}))
        .value("rows").toArray();
}

QList<QJsonObject> tst_PlatformSimProgram::diskFiles(int uiId, int folderId)
{
    const QJsonObject page = body(ask("fms", "fileResource", "queryCloudList",
                                      {{"uiId", QString::number(uiId)}, {"parentId", QString::number(folderId)},
                                       {"transfromFlag", "1"}, {"page", "1"}, {"rows", "1000"}}));
    QList<QJsonObject> files;
    for (const QJsonValue &value : page.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        if (row.value("nfrType").toInt() == ResourceFolder)
            files += diskFiles(uiId, row.value("nfrId").toInt());
        else
            files << row;
    }
    return files;
}

QJsonObject tst_PlatformSimProgram::seed() const
{
    QFile file(qEnvironmentVariable("KUVO_BIN_DIR") + "/platform-sim-seed.json");
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Every upload of the client (monitoring pictures, question and chat pictures, cloud-disk
// files, head photos) takes this road; the simulator once died on each of them.
void tst_PlatformSimProgram::uploadedFileIsStoredAndServed()
{
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(QColor(20, 140, 90));
    const QString path = m_downloads.filePath("monitor.png");
    QVERIFY(picture.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    for (int upload = 0; upload < 2; ++upload) {
        auto *manager = new NAManager;
        QSignalSpy replied(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished));
        manager->UploadPng(PlatformApi::uploadUrl(), path, nullptr);
        QVERIFY(replied.wait(20000));
        const QString storedPath = replied.first().first().toJsonObject().value("filename").toString();
        QVERIFY2(!storedPath.isEmpty(), qPrintable(m_simulator->output().right(2000)));
        QCOMPARE(fetch(PlatformApi::storedFileUrl(storedPath)), bytes);
    }
    QVERIFY(m_simulator->isRunning());
}

void tst_PlatformSimProgram::rechargeCodePaysAndRaisesTheBalance()
{
    const double before = balance(1002);
    const QJsonObject order = body(ask("mbs", "orders", "addRechargeInfo",
                                       {{"uiId", "1002"}, {"urhMoney", "20.5"}, {"urhPayway", "1"}}));
    const QUrl code(order.value("qrCode").toString());
    // The code must lead to the simulator itself: a payer's phone opens it.
    QCOMPARE(QStringLiteral("%1:%2").arg(code.host()).arg(code.port()), m_simulator->hostAndPort());
    QCOMPARE(balance(1002), before);
    QVERIFY(QString::fromUtf8(fetch(code.toString())).contains(QStringLiteral("已支付")));
    QCOMPARE(balance(1002), before + 20.5);
    const QJsonArray paid = body(ask("mbs", "orders", "queryRechargeList",
                                     {{"uiId", "1002"}, {"orderId", order.value("orderId").toString()}}))
                                .value("rows").toArray();
    QCOMPARE(paid.size(), 1);
}

// The client asks for the conversion server with no parameter but its sign, made over
// "key=" and the key word.
void tst_PlatformSimProgram::conversionServerIsNamedToTheClient()
{
    const QJsonObject reply = ask("rms", "course", "getFcsServer", QJsonObject(),
                                  "key=" + PlatformApi::signKeyWord("rms").toUtf8());
    QCOMPARE(reply.value("msg").toString(), QString());
    QTcpSocket server;
    server.connectToHost(body(reply).value("ip").toString(), quint16(body(reply).value("port").toString().toUInt()));
    QVERIFY(server.waitForConnected(10000));
}

void tst_PlatformSimProgram::paymentPaysItsEarner_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<int>("buyer");
    QTest::addColumn<double>("price");

    // 1001 sells the file 4203 for 12.5 and teaches course 2002 for 99; the gift 602 costs
    // one yuan.
    QTest::newRow("file by balance") << "orders" << "saveOrUpdateResource"
                                     << QJsonObject{{"noGoodsId", "4203"}, {"uiId", "1002"}, {"noPayType", "1"}}
                                     << 1002 << 12.5;
    QTest::newRow("file by code") << "orders" << "saveOrUpdateResource"
                                  << QJsonObject{{"noGoodsId", "4201"}, {"uiId", "1003"}, {"noPayType", "3"}}
                                  << 1003 << 10.0;
    QTest::newRow("course by code") << "orders" << "saveOrUpdate"
                                    << QJsonObject{{"noGoodsId", "2002"}, {"uiId", "1003"}, {"noPayType", "2"}}
                                    << 1003 << 99.0;
    QTest::newRow("gift to the teacher") << "giftInfo" << "sendGift"
                                         << QJsonObject{{"sgiId", "602"}, {"uiId", "1002"}, {"ticketId", m_ticketId},
                                                        {"receiveUid", "1001"}, {"number", "3"}}
                                         << 1002 << 3.0;
}

// What one user pays for goods of another, that other earns: the seller of a file or a
// course, the receiver of a gift.
void tst_PlatformSimProgram::paymentPaysItsEarner()
{
    QFETCH(QString, service);
    QFETCH(QString, method);
    QFETCH(QJsonObject, params);
    QFETCH(int, buyer);
    QFETCH(double, price);
    const double sellerBefore = balance(1001);
    const double buyerBefore = balance(buyer);
    const int incomesBefore = incomesToday(1001).size();
    const double incomeBefore = income("13800000001", "teacher123");
    // Both sides watch their personal rooms, as their home windows do.
    RoomMember seller(1001, 888, m_messagePort, ticketOf(1001));
    RoomMember payer(quint32(buyer), 888, m_messagePort, ticketOf(buyer));
    QVERIFY(seller.waitJoined() && payer.waitJoined());

    const QJsonObject reply = ask("mbs", service, method, params);
    QCOMPARE(reply.value("msg").toString(), QString());
    const QString code = body(reply).value("qrCode").toString();
    if (!code.isEmpty())
        QVERIFY(QString::fromUtf8(fetch(code)).contains(QStringLiteral("已支付")));

    QCOMPARE(balance(buyer), code.isEmpty() ? buyerBefore - price : buyerBefore);
    QCOMPARE(balance(1001), sellerBefore + price);
    const QJsonArray incomes = incomesToday(1001);
    QCOMPARE(incomes.size(), incomesBefore + 1);
    QCOMPARE(incomes.first().toObject().value("money").toDouble(), price);
    QCOMPARE(incomes.first().toObject().value("fromId").toInt(), buyer);
    // The seller is told that his balance changed, and the payer whenever his did; the
    // income shown at the seller's next look follows the new record.
    QTRY_COMPARE_WITH_TIMEOUT(seller.received("567").size(), 1, 10000);
    if (code.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(payer.received("567").size(), 1, 10000);
    QCOMPARE(income("13800000001", "teacher123"), incomeBefore + price);
}

// What the seed announces is there: every file of the disks, every page of the
// converted documents, every picture and voice of the chat records.
void tst_PlatformSimProgram::seededFilesAreServed()
{
    QStringList missing;
    for (const QJsonObject &row : diskFiles(1001)) {
        const std::unique_ptr<ResourceNode> node = ResourceRowReader::read(row, g_strFdfsServer);
        if (fetch(node->playUrl).isEmpty())
            missing << node->nfrName + " " + node->playUrl;
        for (const TransformEntry &entry : node->transformEntries) {
            // The pages as a board asks for them when the document is shared.
            const QJsonObject shared = SharedMediaRules::documentMessage(entry.uiId, entry.transformStartName,
                                                                         entry.transformCount, 1001);
            const QString base = BoardMessage::readShown(shared).fileName;
            for (int page = 1; page <= entry.transformCount; ++page) {
                const QString name = BoardMessage::pageFileName(base, page);
                if (QImage(download(entry.ciId, entry.uiId, name)).isNull())
                    missing << node->nfrName + " " + name;
            }
        }
    }
    const QJsonObject data = seed();
    const auto chatFile = [&](int room, const QJsonObject &record, const char *typeKey, const char *contentKey) {
        const int type = record.value(typeKey).toInt();
        const QString name = record.value(contentKey).toString();
        QStringList names;
        if (type == 10)
            names << name << QString(name).insert(name.lastIndexOf('.'), "_lite");
        else if (type == 20)
            names << name;
        for (const QString &each : names) {
            if (download(room, record.value("uiId").toInt(), each).isEmpty())
                missing << each;
        }
    };
    for (const QJsonValue &record : data.value("friendMessages").toArray())
        chatFile(888, record.toObject(), "ucrType", "ucrContent");
    for (const QJsonValue &record : data.value("courseMessages").toArray())
        chatFile(record.toObject().value("ciId").toInt(), record.toObject(), "ccrType", "ccrContent");
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
}

// The update road: a newer client offered, its installer and signature served, and the
// signature good for the key the simulator pinned in the client's config.
void tst_PlatformSimProgram::offeredUpdateIsSignedByThePinnedKey_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("isSignedAsOffered");    // the manifest names the offered version
    QTest::addColumn<bool>("isInstallerDescribed"); // and the installer served
    QTest::newRow("newer") << "newer" << true << true;
    QTest::newRow("older release under a newer name") << "older" << false << true;
    QTest::newRow("installer changed after signing") << "tampered" << true << false;
}

void tst_PlatformSimProgram::offeredUpdateIsSignedByThePinnedKey()
{
    QFETCH(QString, kind);
    QFETCH(bool, isSignedAsOffered);
    QFETCH(bool, isInstallerDescribed);
    SimulatorProgram offering({"--offer-update", "--offer-update-kind", kind});
    QVERIFY2(offering.waitUntilListening(), qPrintable(offering.output()));
    QSettings config(offering.configPath(), QSettings::IniFormat);
    const QByteArray signer = QByteArray::fromBase64(config.value("set/UpdateSigner").toByteArray());
    QCOMPARE(signer.size(), 32);

    const QString host = g_strServerIp;
    g_strServerIp = offering.hostAndPort();
    const QJsonObject newest = body(ask("svs", "software", "getSoftwareVersionsTop", {{"type", "1"}}))
                                   .value("rows").toArray().first().toObject();
    g_strServerIp = host;
    // Newer than the client the updater finds installed beside it.
    QStringList installed = QString::fromStdString(
        os::fileVersion(QFile::encodeName(qEnvironmentVariable("KUVO_BIN_DIR") + "/KuvoRuVuvuza").toStdString()))
                                .split('.');
    QVERIFY(installed.size() >= 2);
    installed.last() = QString::number(installed.last().toInt() + 1);
    QCOMPARE(newest.value("svVersion").toString(), installed.join('.'));
    const QString installerUrl = newest.value("svUrl").toString();
    const QByteArray installer = fetch(installerUrl);
    const QByteArray manifestBytes = fetch(installerUrl + ".manifest");
    const QByteArray signature = fetch(installerUrl + ".sig");
    QVERIFY(!installer.isEmpty());
    // The signature covers the manifest, which names that version and these bytes.
    QCOMPARE(os::verifySignature(manifestBytes.toStdString(), signature.toStdString(), signer.toStdString()),
             os::SignatureCheck::Valid);
    UpdateManifest manifest;
    QVERIFY(UpdateManifest::parse(manifestBytes, manifest));
    QCOMPARE(manifest.version == installed.join('.'), isSignedAsOffered);
    QCOMPARE(manifest.describes(installer), isInstallerDescribed);
    // Another key, as a client pinned to the release key has, refuses it.
    QByteArray otherSigner = signer;
    otherSigner[0] = char(otherSigner[0] ^ 1);
    QVERIFY(os::verifySignature(manifestBytes.toStdString(), signature.toStdString(), otherSigner.toStdString())
            != os::SignatureCheck::Valid);
}

// A friend or course message sent while its receiver is away is kept, and so are one's
// own: the receiver finds it counted and in the history page at his next login, the
// sender in his own history.
void tst_PlatformSimProgram::messagesWaitForTheAbsent()
{
    RoomMember teacher(1001, 888, m_messagePort, ticketOf(1001));
    RoomMember student(1002, 2001, m_messagePort, ticketOf(1002));
    QVERIFY(teacher.waitJoined() && student.waitJoined());
    const int unreadBefore = friendRow(1002, 1001).value("noreadTotal").toInt();
    const int courseUnreadBefore = courseRow(1001, 2001).value("unReadNum").toInt();

    const QJsonObject toFriend = chatMessage(1001, "1002", 888, QStringLiteral("明天交作业"));
    teacher.send(toFriend, "888");
    const QJsonObject toCourse = chatMessage(1002, "*", 2001, QStringLiteral("老师我有个问题"));
    student.send(toCourse);
    QTRY_VERIFY_WITH_TIMEOUT(friendRow(1002, 1001).value("noreadTotal").toInt() == unreadBefore + 1, 10000);
    const QJsonObject row = friendRow(1002, 1001);
    QCOMPARE(row.value("lastContent").toString(), QStringLiteral("明天交作业"));
    QCOMPARE(row.value("lastSendType").toInt(), 0);

    const auto pageHas = [](const QJsonObject &page, const QJsonObject &message) {
        for (const QJsonValue &record : page.value("rows").toArray()) {
            if (record.toObject().value("uuid") == message.value("uuid"))
                return true;
        }
        return false;
    };
    // The receiver's page and the sender's own, both asked as each asks at login.
    for (const auto &[user, peer] : {std::pair{1002, 1001}, std::pair{1001, 1002}}) {
        const QJsonObject page = body(ask("cs", "friendChat", "queryList",
                                          {{"uiId", QString::number(peer)}, {"reviceUiId", QString::number(user)},
                                           {"page", "1"}, {"rows", "10"}}));
        QVERIFY2(pageHas(page, toFriend), qPrintable(QString::number(user)));
        const QJsonObject newest = page.value("rows").toArray().first().toObject();
        QCOMPARE(newest.value("uiId").toInt(), 1001);
        QCOMPARE(newest.value("reviceUiId").toInt(), 1002);
        QCOMPARE(newest.value("ucrContent").toString(), QStringLiteral("明天交作业"));
        QCOMPARE(newest.value("uiName").toString(), QStringLiteral("王老师"));
    }
    QTRY_VERIFY_WITH_TIMEOUT(pageHas(body(ask("cs", "courseChat", "queryChatRecordByTime",
                                              {{"ciId", "2001"}, {"page", "1"}, {"rows", "10"}})),
                                     toCourse),
                             10000);
    QCOMPARE(courseRow(1001, 2001).value("unReadNum").toInt(), courseUnreadBefore + 1);
    QCOMPARE(courseRow(1001, 2001).value("lastSendTime").toString().left(10),
             QDate::currentDate().toString(Qt::ISODate));
}

void tst_PlatformSimProgram::readMarksEndTheUnreadCount()
{
    const QString now = QDateTime::currentDateTime().addSecs(1).toString("yyyy-MM-dd hh:mm:ss");
    QVERIFY(friendRow(1001, 1002).value("noreadTotal").toInt() > 0);
    QCOMPARE(ask("aas", "user", "saveOrUpdateFriend",
                 {{"flag", "2"}, {"lastReadTime", now}, {"uflUiId", "1002"}, {"uiId", "1001"}})
                 .value("msg").toString(),
             QString());
    QCOMPARE(friendRow(1001, 1002).value("noreadTotal").toInt(), 0);
    QVERIFY(courseRow(1001, 2001).value("unReadNum").toInt() > 0);
    QCOMPARE(ask("rms", "courseJoinUser", "saveOrUpdate",
                 {{"ciId", "2001"}, {"flag", "2"}, {"lastReadTime", now}, {"uiId", "1001"}})
                 .value("msg").toString(),
             QString());
    QCOMPARE(courseRow(1001, 2001).value("unReadNum").toInt(), 0);
    // The other side's counts are its own.
    QVERIFY(courseRow(1003, 2001).value("unReadNum").toInt() > 0);
}

// The welcome box shows at an account's first login only: the login reply and the
// course list that the registration's own login reads both say so, and only then.
void tst_PlatformSimProgram::newUserOnlyAtTheFirstLogin()
{
    QVERIFY(registerAccount("13900000021", QStringLiteral("新同学")) > 0);
    const QJsonObject first = login("13900000021", "fresh123");
    QCOMPARE(first.value("newUser").toInt(), 1);
    QCOMPARE(body(ask("rms", "course", "queryMyCourseAnswerList",
                      {{"page", "1"}, {"rows", "10000"}, {"cjuType", "1,3,4"},
                       {"uiId", QString::number(first.value("uiId").toInt())}}))
                 .value("newUser").toInt(),
             1);
    const QJsonObject second = login("13900000021", "fresh123");
    QCOMPARE(second.value("newUser").toInt(), 0);
    QCOMPARE(body(ask("rms", "course", "queryMyCourseAnswerList",
                      {{"page", "1"}, {"rows", "10000"}, {"cjuType", "1,3,4"},
                       {"uiId", QString::number(second.value("uiId").toInt())}}))
                 .value("newUser").toInt(),
             0);
    // The seeded new student logged in once when the test began.
    QCOMPARE(login("13800000002", "student123").value("newUser").toInt(), 0);
}

// The registration window promises three coupons of 30 yuan; the new account has them,
// valid from the day it registered.
void tst_PlatformSimProgram::newAccountHasTheWelcomeCoupons()
{
    const int uiId = registerAccount("13900000022", QStringLiteral("领券同学"));
    QVERIFY(uiId > 0);
    const QJsonArray coupons = body(ask("mbs", "coupon", "queryUserCouponList",
                                        {{"uiId", QString::number(uiId)}, {"page", "1"}, {"rows", "1000"}}))
                                   .value("rows").toArray();
    QStringList names;
    for (const QJsonValue &value : coupons) {
        const QJsonObject coupon = value.toObject();
        names << coupon.value("ncName").toString();
        QCOMPARE(coupon.value("sucMoney").toInt(), 30);
        QCOMPARE(coupon.value("sucStatus").toInt(), 1);
        const QDate until = QDate::fromString(coupon.value("validDate").toString().left(10), Qt::ISODate);
        QVERIFY2(until > QDate::currentDate(), qPrintable(coupon.value("validDate").toString()));
    }
    QCOMPARE(names, QStringList({QStringLiteral("天降红包"), QStringLiteral("精品课程优惠券"),
                                 QStringLiteral("精品课程优惠券")}));
}

void tst_PlatformSimProgram::defaultHeadPictureIsServed()
{
    const QString head = login("13800000003", "assist123").value("headimg").toString();
    QCOMPARE(head, QStringLiteral("default.jpg"));
    QVERIFY(!QImage::fromData(fetch(PlatformApi::storedFileUrl("/" + head))).isNull());
}

// A client that stays logged in through a restart of the simulator finds every server
// where it was.
void tst_PlatformSimProgram::restartKeepsEveryAddress()
{
    QTemporaryDir store;
    // Every server's address as a client learns it: the platform, the login reply's
    // servers, the class's media server and recording centre, the conversion server and
    // the live watch address.
    const auto addresses = [&store](quint16 port, QString *output) {
        SimulatorProgram simulator({"--port", QString::number(port), "--file-store", store.path()});
        const bool isListening = simulator.waitUntilListening();
        *output = simulator.output();
        if (!isListening)
            return QStringList();
        const QString host = g_strServerIp;
        g_strServerIp = simulator.hostAndPort();
        QStringList named{simulator.hostAndPort()};
        const QJsonObject logged = login("13800000001", "teacher123");
        for (const char *key : {"chat_server", "file_server"})
            named << logged.value(QLatin1String(key)).toString();
        const QJsonObject join = body(ask("rms", "course", "joinClass", {{"ciId", "2001"}, {"uiId", "1001"}}));
        named << join.value("mcu_ip_address").toString() + ":" + join.value("mcu_port").toVariant().toString()
              << join.value("rbu_ip_address").toString() + ":" + join.value("rbu_port").toVariant().toString();
        const QJsonObject convert = body(ask("rms", "course", "getFcsServer", QJsonObject()));
        named << convert.value("ip").toString() + ":" + convert.value("port").toVariant().toString();
        const QJsonObject live = body(ask("rms", "course", "saveOrUpdate",
                                          {{"ciId", "2001"}, {"cpiId", "3001"}, {"flag", "2"}, {"isOnline", "1"}}));
        named << live.value("onlineAddress").toString();
        g_strServerIp = host;
        return named;
    };
    // A port below the range the system hands out, whose neighbours are free as well
    // when it is chosen; on a busy machine another one is tried.
    const auto isFree = [](quint16 port) {
        QTcpServer tcp;
        QUdpSocket udp;
        return tcp.listen(QHostAddress::LocalHost, port) && udp.bind(QHostAddress::LocalHost, port);
    };
    QString output;
    QStringList first;
    quint16 port = 0;
    for (int attempt = 0; attempt < 5 && first.isEmpty(); ++attempt) {
        port = quint16(20000 + QRandomGenerator::global()->bounded(12000));
        bool isRangeFree = true;
        for (quint16 each = port; each <= port + 8; ++each)
            isRangeFree = isRangeFree && isFree(each);
        if (isRangeFree)
            first = addresses(port, &output);
    }
    QVERIFY2(!first.isEmpty(), qPrintable(output));
    QVERIFY2(!first.join(',').contains(":0") && first.first().endsWith(QString::number(port)),
             qPrintable(first.join(',')));
    QCOMPARE(addresses(port, &output), first);
}

// What the seed lists is what is served: every file's size is that of its bytes, and the
// count of resources for sale on a card is the length of the sale list.
void tst_PlatformSimProgram::seededSizesAndCountsAddUp()
{
    QStringList wrong;
    for (const QJsonObject &row : diskFiles(1001)) {
        const std::unique_ptr<ResourceNode> node = ResourceRowReader::read(row, g_strFdfsServer);
        if (node->nfrType == ResourcePlatformVideo)
            continue;   // its size is the platform's business, not a file of the disk
        const QByteArray bytes = fetch(node->playUrl);
        if (qAbs(row.value("nfrSize").toDouble() - bytes.size() / 1024.0) > 0.01)
            wrong << QStringLiteral("%1: %2 KB listed, %3 bytes served")
                         .arg(node->nfrName).arg(row.value("nfrSize").toDouble()).arg(bytes.size());
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join('\n')));
    const QJsonArray forSale = body(ask("fms", "fileResource", "queryCloudList",
                                        {{"uiId", "1001"}, {"parentId", "0"}, {"isGrant", "1"}, {"myUiId", "1002"},
                                         {"page", "1"}, {"rows", "1000"}}))
                                   .value("rows").toArray();
    QVERIFY(!forSale.isEmpty());
    QCOMPARE(body(ask("fms", "fileResource", "queryCloudNum", {{"flag", "3"}, {"uiId", "1001"}})).value("cloudNum").toInt(),
             forSale.size());
}

// A live broadcast shows its latest picture at its watch address while it runs; once it
// ended, the address answers as for a broadcast that is not there.
void tst_PlatformSimProgram::finishedBroadcastLeavesTheWatchAddress()
{
    const QJsonObject centre = body(ask("rms", "course", "getRbuIpAndPort", {{"ciId", "2001"}}));
    const QJsonObject live = body(ask("rms", "course", "saveOrUpdate",
                                      {{"ciId", "2001"}, {"cpiId", "3002"}, {"flag", "2"}, {"isOnline", "1"}}));
    const QString push = live.value("rtmp_server").toString();
    const QString stream = push.section('?', 0, 0).section('/', -1);
    QTcpSocket pusher;
    pusher.connectToHost(centre.value("rbuIpAddress").toString(), quint16(centre.value("rbuPort").toVariant().toUInt()));
    QVERIFY(pusher.waitForConnected(10000));
    const auto frame = [&pusher](quint8 type, const std::string &body) {
        pusher.write(QByteArray::fromStdString(tcpframe::encodeFrame(type, body)));
        return pusher.waitForBytesWritten(5000);
    };
    // hello (room, user), live start (name, key), one picture, live stop
    const std::string hello{0, 0, 0x07, char(0xD1), 0, 0, 0x03, char(0xE9)};
    QVERIFY(frame(1, hello));
    QVERIFY(pusher.waitForReadyRead(5000));
    const std::string name = stream.toStdString();
    QVERIFY(frame(3, std::string{char(name.size() >> 8), char(name.size() & 0xFF)} + name
                         + push.section('?', 1).toStdString()));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "JPG"));
    QVERIFY(frame(4, jpeg.toStdString()));
    const QString watch = live.value("onlineAddress").toString();
    QTRY_COMPARE_WITH_TIMEOUT(fetch(watch), jpeg, 10000);

    QVERIFY(frame(5, std::string()));
    QTRY_VERIFY_WITH_TIMEOUT(fetch(watch).isEmpty(), 10000);
    QCOMPARE(fetch(watch + "?t=2"), QByteArray());
}

// A link another user planted in a store is replaced, not written through; and the
// store a run makes for itself is its own (0700).
void tst_PlatformSimProgram::fileStoreIsPrivateAndPlantedLinksAreNotFollowed()
{
    QTemporaryDir outside;
    QTemporaryDir store;
    const QString victim = outside.filePath("victim.txt");
    QFile file(victim);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("keep me") == 7);
    file.close();
    // The first board page and a chat picture, as the simulator makes them at start.
    const QStringList planted{"2001/1001/yinshi_jiangyi-1.png", "888/1001/seed-formula.png"};
    for (const QString &path : planted) {
        QVERIFY(QDir().mkpath(QFileInfo(store.filePath(path)).path()));
        QVERIFY(QFile::link(victim, store.filePath(path)));
    }
    SimulatorProgram simulator({"--file-store", store.path()});
    QVERIFY2(simulator.waitUntilListening(), qPrintable(simulator.output()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("keep me"));
    for (const QString &path : planted) {
        const QFileInfo stored(store.filePath(path));
        QVERIFY2(!stored.isSymLink() && !QImage(stored.filePath()).isNull(), qPrintable(path));
    }

    SimulatorProgram ownStore({}, false);
    QVERIFY2(ownStore.waitUntilListening(), qPrintable(ownStore.output()));
    const QString output = ownStore.output();
    const QString marker = QStringLiteral("platform-sim: files kept in ");
    const int at = output.indexOf(marker);
    QVERIFY2(at >= 0, qPrintable(output.left(2000)));
    const QString runStore = output.mid(at + marker.size()).section('\n', 0, 0).trimmed();
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(runStore).constData(), &status), 0);
    QCOMPARE(status.st_mode & 0777, mode_t(0700));
}

void tst_PlatformSimProgram::messageServerJoinsWithTheLoginTicket()
{
    // The student's ticket joins the student, and nobody else; a made-up one nobody.
    ticketOf(1002);
    RawMessageClient studentsOtherDevice;
    QVERIFY(studentsOtherDevice.join(m_messagePort, 1002, FriendRoomId, m_ticketId.toLatin1()));
    RawMessageClient asTeacher;
    QVERIFY(!asTeacher.join(m_messagePort, 1001, FriendRoomId, m_ticketId.toLatin1()));
    RawMessageClient madeUp;
    QVERIFY(!madeUp.join(m_messagePort, 1002, FriendRoomId, "0f0e1c7a-5d9e-4bb2-9a57-8d6a1f31c2b4"));

    // The client's chat room joins with the ticket the login handed it, and its friend
    // message reaches the student's other device named as the student's.
    g_strChatServerHost = QStringLiteral("127.0.0.1");
    g_nChatServerPort = m_messagePort;
    g_strTicketId = m_ticketId;
    handLoginTicketToMessages();
    ChatClient client;
    client.sendMessage(FriendRoomId, ChatClient::makeCourseMessage(888, 1001, 0, "老师好", 1002, "", "学生"), "888");
    QTRY_COMPARE(studentsOtherDevice.deliveries().size(), 1);
    QCOMPARE(studentsOtherDevice.deliveries().first().sender, 1002u);
    QVERIFY(studentsOtherDevice.deliveries().first().text.contains("老师好"));
}

KUVO_TEST_MAIN(tst_PlatformSimProgram)
#include "tst_PlatformSimProgram.moc"
