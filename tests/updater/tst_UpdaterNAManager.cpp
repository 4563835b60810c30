/*
 * Drives NAManager against a fake HTTP server on this machine and checks both the request it sends
 * and the signal it emits. Each case attaches its spies first, then calls Request() and lets the
 * event loop run until the answer arrives. The manager deletes itself when it is done, so the
 * cases create it with new and do not delete it.
 */
#include "NAManager.h"

#include "FakePlatform/FakePlatform.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QPointer>

// QTest keeps the cells of a data table as QVariant, so the type must be registered before a
// column can hold it.
Q_DECLARE_METATYPE(FakeReply)

namespace {

// The quotes and braces are deliberately left unescaped, so any percent-encoding on the way out
// would show up in the comparison with the received bytes.
const QString body = QStringLiteral("service=software&method=getSoftwareVersionsTop&params={\"sign\":\"AB\",\"type\":\"1\"}");

} // namespace

class tst_UpdaterNAManager : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void postDeliversOneObject_data();
    void postDeliversOneObject();
    void postSendsBodyAsItStands();
    void getDeliversBytesWithProgress_data();
    void getDeliversBytesWithProgress();
    void unknownModeSendsNothing();

private:
    // A fresh platform for every case: scripts that answer every request never run out.
    std::unique_ptr<FakePlatform> m_fake;
};

void tst_UpdaterNAManager::init()
{
    m_fake.reset(new FakePlatform);
    QVERIFY(m_fake->listen());
    m_fake->setSignKeyWords({{"svs", "t3s"}});
}

void tst_UpdaterNAManager::cleanup()
{
    m_fake.reset();
}

void tst_UpdaterNAManager::postDeliversOneObject_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QJsonObject>("delivered");
    const QJsonObject object = FakePlatform::okReply(QJsonObject{{"rows", QJsonArray{1}}});
    QTest::newRow("object") << FakeReply::json(object) << object;
    // This is valid JSON but not an object, so it is delivered like a failure: as an empty object.
    // The receiver gets the same value for this, for broken JSON, for a 500 and for a dropped
    // connection.
    QTest::newRow("array") << FakeReply::raw("[{\"msg\":\"\"}]", "application/json") << QJsonObject();
    QTest::newRow("not JSON") << FakeReply::raw("<html>") << QJsonObject();
    QTest::newRow("server error") << FakeReply::status(500) << QJsonObject();
    QTest::newRow("connection dropped") << FakeReply::closeConnection() << QJsonObject();
}

void tst_UpdaterNAManager::postDeliversOneObject()
{
    QFETCH(FakeReply, reply);
    QFETCH(QJsonObject, delivered);
    m_fake->script("svs", "software", "getSoftwareVersionsTop", reply, -1);

    // QPointer turns null when the object is destroyed, which is how the case notices that the
    // manager has deleted itself.
    QPointer<NAManager> manager = new NAManager;
    // The signal is overloaded for JSON and for bytes, so the spy has to name the parameter type
    // it wants.
    QSignalSpy finished(manager.data(), qOverload<const QJsonObject &>(&NAManager::signal_NReply_finished));
    manager->Request(QString("http://%1/svs/sys/execute").arg(m_fake->hostAndPort()), body,
                     NAManager::ModePostJson);
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toJsonObject(), delivered);
    // One signal, then the object goes away with its reply.
    QTRY_VERIFY(manager.isNull());
    // Counted after the manager is gone, so a second signal sent between the answer and the
    // deletion would be caught too.
    QCOMPARE(finished.size(), 1);
}

void tst_UpdaterNAManager::postSendsBodyAsItStands()
{
    auto *manager = new NAManager;
    QSignalSpy finished(manager, qOverload<const QJsonObject &>(&NAManager::signal_NReply_finished));
    manager->Request(QString("http://%1/svs/sys/execute").arg(m_fake->hostAndPort()), body,
                     NAManager::ModePostJson);
    QVERIFY(finished.wait());
    QCOMPARE(m_fake->requests().size(), 1);
    QCOMPARE(m_fake->requests().first().rawBody, body.toUtf8());
    QCOMPARE(m_fake->requests().first().contentType, QByteArray("application/x-www-form-urlencoded"));
}

void tst_UpdaterNAManager::getDeliversBytesWithProgress_data()
{
    QTest::addColumn<QString>("storedPath");
    QTest::addColumn<QByteArray>("delivered");
    QTest::addColumn<bool>("isNull");
    QTest::newRow("file") << "/soft/big.exe" << QByteArray(300000, 'x') << false;
    // Differs from the missing file just in the last column: an empty download must arrive as an
    // empty but non-null array, while null stands for failure.
    QTest::newRow("empty file") << "/soft/empty.exe" << QByteArray() << false;
    QTest::newRow("missing file") << "/soft/none.exe" << QByteArray() << true;
}

void tst_UpdaterNAManager::getDeliversBytesWithProgress()
{
    QFETCH(QString, storedPath);
    QFETCH(QByteArray, delivered);
    QFETCH(bool, isNull);
    if (!isNull)
        m_fake->storeFile(storedPath, delivered);

    auto *manager = new NAManager;
    QSignalSpy finished(manager, qOverload<const QByteArray &>(&NAManager::signal_NReply_finished));
    QSignalSpy progress(manager, &NAManager::downloadProgress);
    manager->Request(QString("http://%1/uds/upload%2").arg(m_fake->hostAndPort(), storedPath), QString(),
                     NAManager::ModeGetBytes);
    QVERIFY(finished.wait());
    const QByteArray bytes = finished.first().first().toByteArray();
    // Checked on its own because QByteArray compares null and empty as equal, so the next
    // comparison could not tell a failed download from an empty file.
    QCOMPARE(bytes.isNull(), isNull);
    QCOMPARE(bytes, delivered);
    if (!isNull) {
        QVERIFY(!progress.isEmpty());
        // The last report must show received and total both at the full size: 300000 of 300000 for
        // the big file, 0 of 0 for the empty one.
        QCOMPARE(progress.last().at(0).toLongLong(), qint64(delivered.size()));
        QCOMPARE(progress.last().at(1).toLongLong(), qint64(delivered.size()));
    }
}

void tst_UpdaterNAManager::unknownModeSendsNothing()
{
    QPointer<NAManager> manager = new NAManager;
    manager->Request(QString("http://%1/svs/sys/execute").arg(m_fake->hostAndPort()), body, 2);
    // No finished signal is awaited here; the manager must go away even though it has no reply to
    // wait for. Waiting for that also runs the event loop, so a request sent by mistake has a
    // chance to reach the server before the check below.
    QTRY_VERIFY(manager.isNull());
    QVERIFY(m_fake->requests().isEmpty());
}

KUVO_TEST_GUILESS_MAIN(tst_UpdaterNAManager)
#include "tst_UpdaterNAManager.moc"
