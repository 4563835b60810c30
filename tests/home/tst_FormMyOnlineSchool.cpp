#include "home/FormMyOnlineSchool.h"
#include "core/LoginState.h"
#include "core/Startup.h"

#include "FakePlatform/FakePlatform.h"
#include "TestMain.h"

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QStackedWidget>

// The online-school page's logo against a fake upload server.
class tst_FormMyOnlineSchool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void lateLogoKeepsItsOwnName();
    void webLoginPageHost_data();
    void webLoginPageHost();

private:
    static QByteArray png(const QColor &colour);
    static QColor shownColour(const QLabel *logo);

    FakePlatform m_platform;
};

void tst_FormMyOnlineSchool::initTestCase()
{
    Startup::setFolders();
    QVERIFY(m_platform.listen());
    g_strUdsServerIp = m_platform.hostAndPort();
}

QByteArray tst_FormMyOnlineSchool::png(const QColor &colour)
{
    QImage image(40, 40, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QColor tst_FormMyOnlineSchool::shownColour(const QLabel *logo)
{
    const QPixmap *shown = logo->pixmap();
    return shown && !shown->isNull() ? QColor(shown->toImage().pixel(shown->rect().center()))
                                     : QColor();
}

void tst_FormMyOnlineSchool::lateLogoKeepsItsOwnName()
{
    // The first answer's logo is still downloading when a second answer names a logo
    // that is already cached; the first download must land under its own name only.
    const QString cache = g_strAppDataPath + "images";
    QDir().mkpath(cache + "/school");
    QVERIFY(QImage::fromData(png(Qt::blue)).save(cache + "/school/second.png"));
    m_platform.storeFile("/school/first.png", png(Qt::red));
    m_platform.script("uds", "upload", "GET", FakeReply::raw(png(Qt::red), "image/png").delayed(300));

    FormMyOnlineSchool page;
    page.loadLogo("第一网校", "/school/first.png", "张三", "13800000001", "1");
    page.loadLogo("第二网校", "/school/second.png", "李四", "13800000002", "2");
    auto *logo = page.findChild<QLabel *>("labelLogo");
    QCOMPARE(shownColour(logo), QColor(Qt::blue));

    QTRY_VERIFY(QFile::exists(cache + "/school/first.png"));
    QCOMPARE(QColor(QImage(cache + "/school/first.png").pixel(5, 5)), QColor(Qt::red));
    QCOMPARE(QColor(QImage(cache + "/school/second.png").pixel(5, 5)), QColor(Qt::blue));
    // The late download is saved and then dropped: the page shows the second answer.
    QCOMPARE(shownColour(logo), QColor(Qt::blue));
}

void tst_FormMyOnlineSchool::webLoginPageHost_data()
{
    QTest::addColumn<QVariant>("webHost");   // invalid: the key is not set
    QTest::addColumn<QString>("url");
    QTest::newRow("not set: the API host") << QVariant() << "http://api.example:9000/PcWeb/login.html";
    QTest::newRow("empty: the API host") << QVariant("") << "http://api.example:9000/PcWeb/login.html";
    QTest::newRow("set") << QVariant("www.example:8080") << "http://www.example:8080/PcWeb/login.html";
}

void tst_FormMyOnlineSchool::webLoginPageHost()
{
    QFETCH(QVariant, webHost);
    QFETCH(QString, url);
    QSettings settings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
    if (webHost.isValid())
        settings.setValue("set/webHost", webHost);
    g_pSettings = &settings;
    const QString serverIp = g_strServerIp;
    g_strServerIp = "api.example:9000";
    QCOMPARE(FormMyOnlineSchool::webLoginUrl().toString(), url);
    g_strServerIp = serverIp;
    g_pSettings = nullptr;
    settings.remove("set/webHost");
}

KUVO_TEST_MAIN(tst_FormMyOnlineSchool)
#include "tst_FormMyOnlineSchool.moc"
