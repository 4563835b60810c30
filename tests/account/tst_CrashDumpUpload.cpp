/*
 * Runs CrashDumpUpload on real files in a temporary folder against the fake platform. report()
 * writes the dumps, starts the upload, answers the notices and waits until nothing is pending. The
 * tests then compare the files left on disk, the records received and the uploads stored. A dump
 * goes through two requests, first the upload and then its record, and a failure of either must
 * keep the file. Each dump contains its own name, so a stored upload can be traced back to its
 * file.
 */
#include "AccountPlatform.h"

#include "account/CrashDumpUpload.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "TestMain.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

// Crash dumps of earlier runs: uploaded, recorded, and deleted only once both were
// confirmed for that very dump.
class tst_CrashDumpUpload : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void onlyConfirmedDumpsAreDeleted_data();
    void onlyConfirmedDumpsAreDeleted();
    void onlyPlainDumpFilesCount();

private:
    // Writes the dumps into a fresh folder and reports them; returns the notices shown.
    QStringList report(const QStringList &names);

    std::unique_ptr<AccountPlatform> m_world;
    QTemporaryDir m_folder;
};

void tst_CrashDumpUpload::initTestCase()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
}

void tst_CrashDumpUpload::init()
{
    m_world->platform.clearRequests();
    // The folder is emptied by removing it and making it again under the same path, which
    // QTemporaryDir keeps. A dump left from the test before would otherwise be uploaded too and
    // upset the counts.
    QDir(m_folder.path()).removeRecursively();
    QVERIFY(QDir().mkpath(m_folder.path()));
}

static QStringList dumpsIn(const QString &folder)
{
    // QDir::Files also lists links that point to files, which is why a link shows up in this list.
    return QDir(folder).entryList({"*.dmp"}, QDir::Files, QDir::Name);
}

QStringList tst_CrashDumpUpload::report(const QStringList &names)
{
    for (const QString &name : names) {
        QFile dump(QDir(m_folder.path()).filePath(name));
        if (dump.open(QIODevice::WriteOnly))
            dump.write("dump of " + name.toUtf8());
    }
    QStringList notices;
    // Every failure shows a notice; answer them as they come.
    QTimer answerer;
    // The timer keeps firing inside a notice's own event loop, so it can dismiss the box that
    // would otherwise hold up the wait below. A tick that finds no visible box does nothing.
    connect(&answerer, &QTimer::timeout, [&notices] {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        notices << box->findChild<QLabel *>("LabelContent")->text();
        static_cast<QDialog *>(box)->reject();
    });
    answerer.start(5);
    CrashDumpUpload upload;
    // path() ends without a slash, and the uploader is given its folder with one.
    upload.start(m_folder.path() + "/");
    // After ten seconds the wait gives up; the extra text then makes the caller's comparison of
    // notices fail with a readable cause.
    if (!QTest::qWaitFor([&upload] { return upload.pendingDumps().isEmpty(); }, 10000))
        notices << "still pending";
    return notices;
}

void tst_CrashDumpUpload::onlyConfirmedDumpsAreDeleted_data()
{
    QTest::addColumn<QString>("service");   // what refuses once: "upload" or "errorLogs"
    QTest::addColumn<QJsonObject>("refusal");
    QTest::addColumn<QString>("notice");

    QTest::newRow("upload lost") << "upload" << QJsonObject() << "网络异常，上传失败！";
    QTest::newRow("upload refused") << "upload" << QJsonObject{{"msg", "文件过大"}} << "文件过大";
    QTest::newRow("record lost") << "errorLogs" << QJsonObject() << "网络异常，获取用户列表失败！";
    QTest::newRow("record refused") << "errorLogs" << QJsonObject{{"code", 1}, {"msg", "记录失败"}}
                                    << "记录失败";
}

void tst_CrashDumpUpload::onlyConfirmedDumpsAreDeleted()
{
    QFETCH(QString, service);
    QFETCH(QJsonObject, refusal);
    QFETCH(QString, notice);
    // An empty refusal stands for a lost answer and becomes a status 500. The others are readable
    // replies that say no, so their own text is expected in the notice.
    const FakeReply reply = refusal.isEmpty() ? FakeReply::status(500) : FakeReply::json(refusal);
    if (service == "upload")
        m_world->platform.script("uds", "upload", "POST", reply);
    else
        m_world->platform.script("aas", "errorLogs", "saveOrUpdate", reply);
    // Earlier tests may have left records behind, so only the growth from here on is compared.
    const int recordsBefore = m_world->errorLogs().records().size();

    const QStringList notices = report({"1001.dmp", "2002.dmp", "3003.dmp"});

    QCOMPARE(notices, QStringList{notice});
    // One refusal among three dumps leaves one file. Which of them stays is not assumed, so the
    // checks below go by content.
    QCOMPARE(dumpsIn(m_folder.path()).size(), 1);
    // The two that were deleted are exactly the two recorded, each under its own upload.
    const QJsonArray records = m_world->errorLogs().records();
    QCOMPARE(records.size() - recordsBefore, 2);
    QStringList storedNames;
    // Goes from the record to its stored upload and reads that back. If 2002.dmp was kept, "dump
    // of 2002.dmp" must not be among the texts found.
    for (int i = recordsBefore; i < records.size(); ++i) {
        const QString stored = records.at(i).toObject().value("filePath").toString();
        storedNames << QString::fromUtf8(m_world->platform.storedFile(stored));
    }
    const QString kept = dumpsIn(m_folder.path()).constFirst();
    QVERIFY(!storedNames.contains("dump of " + kept));
    // A dump whose upload failed never gets as far as its record, which leaves 2 record requests
    // for three dumps. When the record itself fails, it was still sent, so there are 3.
    QCOMPARE(m_world->requests("aas", "errorLogs", "saveOrUpdate").size(), service == "upload" ? 2 : 3);
}

void tst_CrashDumpUpload::onlyPlainDumpFilesCount()
{
    QDir folder(m_folder.path());
    QVERIFY(folder.mkpath("sub"));
    QFile inner(folder.filePath("sub/9.dmp"));
    QVERIFY(inner.open(QIODevice::WriteOnly));
    inner.close();
    // The link ends in .dmp and lies in the folder itself, so neither its name nor its place can
    // rule it out, only its being a link.
    QVERIFY(QFile::link(folder.filePath("sub/9.dmp"), folder.filePath("8.dmp")));

    QCOMPARE(report({}), QStringList());
    // An empty list of notices would not be enough, since a successful upload is silent too.
    QVERIFY(m_world->platform.requests().isEmpty());
    QVERIFY(QFile::exists(folder.filePath("sub/9.dmp")));

    QCOMPARE(report({"1.dmp", "notes.txt"}), QStringList());
    QCOMPARE(dumpsIn(m_folder.path()), QStringList{"8.dmp"});   // the link stays
    QVERIFY(QFile::exists(folder.filePath("notes.txt")));
    QCOMPARE(m_world->requests("uds", "upload", "POST").size(), 1);
    // The record names the stored upload and the client's version (none in a test).
    const QJsonObject record = m_world->requests("aas", "errorLogs", "saveOrUpdate").constFirst().params;
    QCOMPARE(record.value("source").toString(), QString("1"));
    QCOMPARE(record.value("flag").toString(), QString("1"));
    QVERIFY(record.value("filePath").toString().startsWith('/'));
    QCOMPARE(record.value("versionNo").toString(), GetFileVersion());
}

KUVO_TEST_MAIN(tst_CrashDumpUpload)
#include "tst_CrashDumpUpload.moc"
