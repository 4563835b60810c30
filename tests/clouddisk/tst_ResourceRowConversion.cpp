#include "CloudDiskWorld.h"
#include "NoticeRecorder.h"

#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceTree.h"
#include "clouddisk/WidgetCloudResourceItem.h"
#include "core/LoginState.h"

#include "FakeConvertServer/FakeConvertServer.h"
#include "FakeFileServer/FakeFileServer.h"
#include "FakePlatform/FakeReply.h"
#include "TestMain.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>

// A row converts a document of the disk for a classroom: downloaded from the file host,
// converted on the fake conversion server, its pages uploaded to the fake file server
// and the record saved on the fake platform.
class tst_ResourceRowConversion : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    // Qt Test runs the slots in this order, and the last test counts the conversion jobs left by
    // the two before it. A new test that reaches the conversion server changes that number.
    void pdfIsConvertedAndRecorded();
    void presentationFailsWithItsMessage();
    void serverAnswersThatEndTheConversion_data();
    void serverAnswersThatEndTheConversion();

private:
    // A document on the file host, as a node of the disk.
    ResourceNode *document(const QString &name, const QByteArray &bytes);
    // The port is passed as text so that values which are no usable port can be sent too.
    void scriptServer(const QString &port);
    // The button's text serves as the row's state: "转换" before a conversion, "重试" after a failed
    // one, "共享" when a converted document can be shared.
    QString button() const { return m_row->findChild<QPushButton *>("pushButtonTransformShare")->text(); }

    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<WidgetCloudResourceItem> m_row;
    FakeConvertServer m_converter;
    // Declared before the file server and so destroyed after it: the folder is not removed while
    // the server still uses it.
    QTemporaryDir m_store;
    std::unique_ptr<FakeFileServer> m_files;
    std::vector<std::unique_ptr<ResourceNode>> m_nodes;
};

void tst_ResourceRowConversion::initTestCase()
{
    // Needed for the signal spies, which store the node pointer of each emission in a QVariant.
    qRegisterMetaType<ResourceNode *>();
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
    QVERIFY(m_converter.listen());
    m_files = std::make_unique<FakeFileServer>(m_store.path());
    QVERIFY(m_files->listen());
    g_strFileServerHost = QStringLiteral("127.0.0.1");
    // Read after listen(), when the port is known; the upload of the pages takes its target from
    // these two globals.
    g_nFileServerPort = m_files->port();
}

void tst_ResourceRowConversion::init()
{
    m_world->reset();
    m_notices = std::make_unique<NoticeRecorder>();
    m_row = std::make_unique<WidgetCloudResourceItem>();
    m_row->show();
}

ResourceNode *tst_ResourceRowConversion::document(const QString &name, const QByteArray &bytes)
{
    auto node = std::make_unique<ResourceNode>();
    // Ids of the seeded disk's documents, which the platform keeps records for.
    node->nfrId = 4101 + int(m_nodes.size());
    node->nfrName = name;
    node->nfrType = resourceTypeOfName(name);
    // The id keeps the files apart, as five rows share the name "gone.pdf". The row without bytes
    // therefore finds nothing to download instead of another row's file.
    const QString stored = QStringLiteral("/docs/%1/%2").arg(node->nfrId).arg(name);
    if (!bytes.isEmpty())
        m_world->platform.storeFile(stored, bytes);
    node->playUrl = QStringLiteral("http://%1%2").arg(g_strFdfsServer, stored);
    m_nodes.push_back(std::move(node));
    return m_nodes.back().get();
}

void tst_ResourceRowConversion::scriptServer(const QString &port)
{
    m_world->platform.script("rms", "course", "getFcsServer",
                             FakeReply::json(FakePlatform::okReply(QJsonObject{{"ip", "127.0.0.1"}, {"port", port}})));
}

static QByteArray pdfOfPages(int pages)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("doc.pdf");
    {
        QPdfWriter writer(path);
        QPainter painter(&writer);
        for (int page = 1; page <= pages; ++page) {
            // The writer starts with a page of its own, so two pages need one newPage(), before
            // the second text.
            if (page > 1)
                writer.newPage();
            painter.drawText(QPointF(300, 300), QStringLiteral("第 %1 页").arg(page));
        }
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_ResourceRowConversion::pdfIsConvertedAndRecorded()
{
    ResourceNode *node = document(QStringLiteral("第一课.pdf"), pdfOfPages(2));
    scriptServer(QString::number(m_converter.port()));
    // 2001 returns below as the record's ciId, as the key of the node's entry and as part of the
    // page folder.
    m_row->setResourceNode(node, 2001, true, true, true);
    QCOMPARE(button(), QString("转换"));
    QSignalSpy converting(m_row.get(), &WidgetCloudResourceItem::signal_is_file_transforming);
    QVERIFY(converting.isValid());
    m_row->startTransformShare();
    // Compared without waiting: the starting signal has to come from within startTransformShare().
    QCOMPARE(converting.count(), 1);
    QCOMPARE(converting.first(), QVariantList({QVariant::fromValue(node), true}));
    QTRY_COMPARE_WITH_TIMEOUT(converting.count(), 2, 20000);
    QCOMPARE(converting.last().at(1).toBool(), false);
    QCOMPARE(m_notices->last(), QStringLiteral("第一课.pdf 转换成功!"));

    QList<QJsonObject> records;
    QList<FakeRequest> serverAsked;
    for (const FakeRequest &request : m_world->platform.requests()) {
        if (request.service == "transform" && request.method == "saveOrUpdate")
            records << request.params;
        if (request.method == "getFcsServer")
            serverAsked << request;
    }
    // Nothing but the sign, made over "key=" and the key word.
    QCOMPARE(serverAsked.size(), 1);
    QCOMPARE(serverAsked.first().params.keys(), QStringList{"sign"});
    QVERIFY(serverAsked.first().isSignValid);
    QCOMPARE(records.size(), 1);
    const QJsonObject record = records.first();
    QCOMPARE(record.value("nfrId").toString(), QString::number(node->nfrId));
    QCOMPARE(record.value("ciId").toString(), QString("2001"));
    // The two pages drawn by pdfOfPages(2).
    QCOMPARE(record.value("transformCount").toString(), QString("2"));
    QCOMPARE(record.keys().size(), 10);   // nine values and the sign
    const QString first = record.value("transformStartName").toString();
    // The node itself is updated as well, with the same first page name as the record sent to the
    // platform; the row reads its new state from there when it is filled again.
    const TransformEntry *entry = findEntryById(node, 2001);
    QVERIFY(entry);
    QCOMPARE(entry->transformStartName, first);
    QCOMPARE(entry->transformCount, 2);
    // The pages wait in the data folder for the classroom and lie on the file server.
    const QString pages = g_strAppDataPath + "transform_document/2001/1001/";
    // An image that is missing or cannot be read has width 0, so this one comparison covers both
    // its presence and its content.
    QCOMPARE(QImage(pages + first).width(), FakeConvertServer::kPageWidth);
    QVERIFY(QFile::exists(m_files->storedPath(2001, 1001, first)));
    QVERIFY(m_row->findChild<QWidget *>("progressBar")->isHidden());
    // Filled again, the row offers to share the converted document.
    m_row->setResourceNode(node, 2001, true, true, true);
    QCOMPARE(button(), QString("共享"));
}

void tst_ResourceRowConversion::presentationFailsWithItsMessage()
{
    // The bytes have the start of a zip file but are no real presentation. The space after \x04
    // ends the escape, which would otherwise take in following hex digits.
    ResourceNode *node = document(QStringLiteral("slides.pptx"), QByteArray("PK\x03\x04 slides"));
    scriptServer(QString::number(m_converter.port()));
    m_row->setResourceNode(node, 2001, true, true, true);
    QSignalSpy converting(m_row.get(), &WidgetCloudResourceItem::signal_is_file_transforming);
    m_row->startTransformShare();
    // Start and end are both signalled for a failure too, so the row does not wait for good.
    QTRY_COMPARE_WITH_TIMEOUT(converting.count(), 2, 10000);
    QCOMPARE(converting.last().at(1).toBool(), false);
    QTRY_COMPARE(m_notices->last(), QStringLiteral("课件 slides.pptx 转换失败,请重试!"));
    QCOMPARE(button(), QString("重试"));
    QVERIFY(m_row->findChild<QPushButton *>("pushButtonTransformShare")->isVisible());
}

void tst_ResourceRowConversion::serverAnswersThatEndTheConversion_data()
{
    QTest::addColumn<bool>("isStored");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("refusal");  // the platform's msg instead of a server
    QTest::addColumn<QString>("notice");
    const QString network = QStringLiteral("网络异常，请求失败！");
    // Port "9" is not used in this row: the download fails first, and the test scripts no server
    // for it.
    QTest::newRow("download fails") << false << "9" << "" << network;
    QTest::newRow("port 0") << true << "0" << "" << network;
    // Above 65535, the highest port number. Like 0 and the letters, it has to be refused before
    // any job is sent.
    QTest::newRow("port 70000") << true << "70000" << "" << network;
    QTest::newRow("port of letters") << true << "http" << "" << network;
    QTest::newRow("platform refuses") << true << "" << QStringLiteral("签名错误") << QStringLiteral("签名错误");
}

void tst_ResourceRowConversion::serverAnswersThatEndTheConversion()
{
    QFETCH(bool, isStored);
    QFETCH(QString, port);
    QFETCH(QString, refusal);
    QFETCH(QString, notice);
    ResourceNode *node = document(QStringLiteral("gone.pdf"), isStored ? pdfOfPages(1) : QByteArray());
    // Three cases: the platform refuses with a message, it names the server with the row's port,
    // or, with nothing stored, it gets no script at all.
    if (!refusal.isEmpty())
        m_world->platform.script("rms", "course", "getFcsServer", FakeReply::json(FakePlatform::errorReply(refusal)));
    else if (isStored)
        scriptServer(port);
    m_row->setResourceNode(node, 2001, true, true, true);
    QSignalSpy converting(m_row.get(), &WidgetCloudResourceItem::signal_is_file_transforming);
    m_row->startTransformShare();
    QTRY_COMPARE_WITH_TIMEOUT(converting.count(), 2, 10000);
    // Names the same node with false, so a listener can tell which document has stopped
    // converting.
    QCOMPARE(converting.last(), QVariantList({QVariant::fromValue(node), false}));
    QTRY_COMPARE(m_notices->last(), notice);
    // The row does not stay converting: "重试" can be pressed.
    QCOMPARE(button(), QString("重试"));
    QVERIFY(m_row->findChild<QPushButton *>("pushButtonTransformShare")->isVisible());
    QVERIFY(m_converter.jobs().size() == 2);   // the two of the tests before, none here
}

// As this class too is defined in a source file, its moc output is included below.
KUVO_TEST_MAIN(tst_ResourceRowConversion)
#include "tst_ResourceRowConversion.moc"
