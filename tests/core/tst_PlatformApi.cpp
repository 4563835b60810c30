#include "core/LoginState.h"
#include "core/PlatformApi.h"

#include "TestMain.h"

#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>

class TestPlatformApi : public QObject
{
    Q_OBJECT

private slots:
    void keyWordComesFromSettings_data();
    void keyWordComesFromSettings();
    void urlsFollowServerSettings();
    void signedBodyCarriesSignOverTheOtherParams();
};

void TestPlatformApi::keyWordComesFromSettings_data()
{
    QTest::addColumn<QString>("pathWord");
    QTest::addColumn<QVariant>("setting");  // invalid: key absent
    QTest::addColumn<QString>("keyWord");

    QTest::newRow("no setting: built-in") << "rms" << QVariant() << "rM6";
    QTest::newRow("empty setting: built-in") << "cds" << QVariant("") << "cD3";
    QTest::newRow("setting wins") << "aas" << QVariant("Zq") << "Zq";
    QTest::newRow("updater's path") << "svs" << QVariant() << "sV8";
    QTest::newRow("unknown path word") << "xyz" << QVariant() << "";
}

void TestPlatformApi::keyWordComesFromSettings()
{
    QFETCH(QString, pathWord);
    QFETCH(QVariant, setting);
    QFETCH(QString, keyWord);

    QTemporaryDir dir;
    QSettings settings(dir.filePath("config.ini"), QSettings::IniFormat);
    if (setting.isValid())
        settings.setValue("sign/" + pathWord, setting);
    QCOMPARE(PlatformApi::signKeyWord(pathWord, &settings), keyWord);

    g_pSettings = &settings;  // the client's own settings are the default source
    QCOMPARE(PlatformApi::signKeyWords().value(pathWord), keyWord);
    g_pSettings = nullptr;
}

void TestPlatformApi::urlsFollowServerSettings()
{
    g_strServerIp = "api.example:8080";
    g_strUdsServerIp = "10.1.2.3";
    QCOMPARE(PlatformApi::serviceUrl("rms"), QString("http://api.example:8080/rms/sys/execute"));
    QCOMPARE(PlatformApi::uploadUrl(), QString("http://10.1.2.3/uds/upload"));
    QCOMPARE(PlatformApi::storedFileUrl("/image/a.png"),
             QString("http://10.1.2.3/uds/upload/image/a.png"));
}

void TestPlatformApi::signedBodyCarriesSignOverTheOtherParams()
{
    // A stale sign in the input must neither be signed over nor survive.
    const QJsonObject params{{"uiId", "7"}, {"sign", "STALE"}};
    const QString body = PlatformApi::signedBody("aas", "user", "getUserInfoById", params);

    const QString prefix = "service=user&method=getUserInfoById&params=";
    QVERIFY(body.startsWith(prefix));
    const QJsonObject sent = QJsonDocument::fromJson(body.mid(prefix.size()).toUtf8()).object();
    QCOMPARE(sent.value("uiId").toString(), QString("7"));
    // MD5 of "uiId=7&key=kA7".
    QCOMPARE(sent.value("sign").toString(), QString("0513FBFDEE52CA182982D3A0EA4A26F0"));
    QVERIFY(!body.contains(' '));
}

KUVO_TEST_GUILESS_MAIN(TestPlatformApi)
#include "tst_PlatformApi.moc"
