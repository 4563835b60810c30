/*
 * Checks that MediaAddress::protocolsFor gives one fixed protocol list for an address with a URL
 * scheme, whatever the scheme, and a null pointer for a plain path. The rows pair an address with
 * the expected kind of answer, and the test body holds the list itself.
 */
#include "core/MediaAddress.h"

#include "TestMain.h"

class tst_MediaAddress : public QObject
{
    Q_OBJECT
private slots:
    void urlsOpenOnlyOverTheWeb_data();
    void urlsOpenOnlyOverTheWeb();
};

void tst_MediaAddress::urlsOpenOnlyOverTheWeb_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("isRestricted");
    QTest::newRow("platform video") << "http://203.0.113.10/group1/M00/a.mp4" << true;
    QTest::newRow("https") << "https://files.example/a.mp4" << true;
    QTest::newRow("a local file named by the platform") << "file:///home/user/secret.mp4" << true;
    QTest::newRow("upper-case scheme") << "FILE:/etc/hosts" << true;
    QTest::newRow("another protocol") << "rtmp://host/live" << true;
    QTest::newRow("concatenation") << "concat:/a.mp4|/b.mp4" << true;
    QTest::newRow("own path") << "/home/user/clip.mp4" << false;
    QTest::newRow("program folder") << "./testMusic.mp3" << false;
    // The colon alone does not make a scheme: "C:" in front of a path must still give null, while
    // "FILE:" above gets the list.
    QTest::newRow("drive letter") << "C:/Users/u/clip.mp4" << false;
}

void tst_MediaAddress::urlsOpenOnlyOverTheWeb()
{
    QFETCH(QString, address);
    QFETCH(bool, isRestricted);
    const char *protocols = MediaAddress::protocolsFor(address);
    QCOMPARE(protocols != nullptr, isRestricted);
    if (isRestricted)
        QCOMPARE(QByteArray(protocols), QByteArray("http,https,tls,tcp"));
}

KUVO_TEST_GUILESS_MAIN(tst_MediaAddress)
#include "tst_MediaAddress.moc"
