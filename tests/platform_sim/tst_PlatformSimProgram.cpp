#include "SimulatorProgram.h"

#include "blackboard/BoardMessage.h"
#include "classroom/SharedMediaRules.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceRowReader.h"
#include "core/DownloadZt.h"
#include "core/LoginState.h"
#include "core/NAManager.h"
#include "core/PlatformApi.h"
#include "os/fileversion.h"
#include "os/signature.h"

#include "TestMain.h"
#include "UpdateManifest.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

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

private:
    // One platform request, signed and sent as the client sends it; the reply object,
    // empty when none came.
    static QJsonObject ask(const QString &pathWord, const QString &service, const QString &method,
                           const QJsonObject &params);
    static QJsonObject body(const QJsonObject &reply) { return reply.value("body").toObject(); }
    // The bytes at `url`, fetched as the client fetches stored files; null when none came.
    static QByteArray fetch(const QString &url);
    // Downloads the file (room, owner, name) from the file server as a board or chat
    // does; the local path, empty when the download failed.
    QString download(int roomId, int ownerId, const QString &name);
    static double balance(int uiId);
    static QJsonArray incomesToday(int uiId);
    // Every file row of the user's disk, folders walked through.
    static QList<QJsonObject> diskFiles(int uiId, int folderId = 0);
    QJsonObject seed() const;

    std::unique_ptr<SimulatorProgram> m_simulator;
    std::unique_ptr<QSettings> m_config;
    QTemporaryDir m_downloads;
    int m_downloadCount = 0;
    QString m_ticketId;   // of the student's login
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
    g_strFdfsServer = login.value("fdfs_server").toString();
    const QString fileServer = login.value("file_server").toString();
    g_strFileServerHost = fileServer.section(':', 0, 0);
    g_nFileServerPort = fileServer.section(':', 1).toInt();
    QVERIFY(g_nFileServerPort > 0);
}

void tst_PlatformSimProgram::cleanupTestCase()
{
    g_pSettings = nullptr;
}

QJsonObject tst_PlatformSimProgram::ask(const QString &pathWord, const QString &service, const QString &method,
                                        const QJsonObject &params)
{
    auto *manager = new NAManager;
    QPointer<NAManager> alive(manager);
    QObject receiver;   // ends the connection when this returns, whatever comes later
    QJsonObject reply;
    connect(manager, QOverload<QJsonObject, void *>::of(&NAManager::signal_reply_finished), &receiver,
            [&reply](QJsonObject object, void *) { reply = object; });
    manager->Request(PlatformApi::serviceUrl(pathWord), PlatformApi::signedBody(pathWord, service, method, params),
                     NAManager::ModeFormPost, nullptr, QString());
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

// The client asks for the conversion server with no parameter but its sign.
void tst_PlatformSimProgram::conversionServerIsNamedToTheClient()
{
    const QJsonObject reply = ask("rms", "course", "getFcsServer", QJsonObject());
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

KUVO_TEST_MAIN(tst_PlatformSimProgram)
#include "tst_PlatformSimProgram.moc"
