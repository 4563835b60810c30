/*
 * Checks how requests to the platform are addressed and signed. A path word such as "rms" selects
 * both the service address and the key word that goes into the sign; the key word comes from the
 * settings or, failing that, from a built-in value. The body tests take a finished request apart
 * again and compare its sign with a known MD5 value.
 */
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
    void signedBodyCarriesSignOverTheOtherParams_data();
    void signedBodyCarriesSignOverTheOtherParams();
};

void TestPlatformApi::keyWordComesFromSettings_data()
{
    QTest::addColumn<QString>("pathWord");
    QTest::addColumn<QVariant>("setting");  // invalid: key absent
    QTest::addColumn<QString>("keyWord");

    QTest::newRow("no setting: built-in") << "rms" << QVariant() << "rM6";
    // A key that is present but empty counts as absent; otherwise requests would be signed with an
    // empty key word.
    QTest::newRow("empty setting: built-in") << "cds" << QVariant("") << "cD3";
    QTest::newRow("setting wins") << "aas" << QVariant("Zq") << "Zq";
    QTest::newRow("updater's path") << "svs" << QVariant() << "sV8";
    // An unknown path word gives an empty key word, not an error. The lookup in signKeyWords()
    // below agrees, because value() returns an empty text for a missing entry.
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
    // Uploads and stored files use the second host, while service calls use the first. A port is
    // simply part of the host text.
    QCOMPARE(PlatformApi::uploadUrl(), QString("http://10.1.2.3/uds/upload"));
    // The stored path brings its own leading slash, so it is joined to the upload address without
    // another.
    QCOMPARE(PlatformApi::storedFileUrl("/image/a.png"),
             QString("http://10.1.2.3/uds/upload/image/a.png"));
}

void TestPlatformApi::signedBodyCarriesSignOverTheOtherParams_data()
{
    QTest::addColumn<QString>("pathWord");
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QString>("sign");

    // A stale sign in the input must neither be signed over nor survive.
    QTest::newRow("one parameter") << "aas" << QJsonObject{{"uiId", "7"}, {"sign", "STALE"}}
                                   << "0513FBFDEE52CA182982D3A0EA4A26F0";  // MD5 of "uiId=7&key=kA7"
    // Nothing but the sign: the empty text is signed.
    QTest::newRow("no parameter") << "rms" << QJsonObject{{"sign", "STALE"}}
                                  << "D41D8CD98F00B204E9800998ECF8427E";  // MD5 of ""
}

void TestPlatformApi::signedBodyCarriesSignOverTheOtherParams()
{
    QFETCH(QString, pathWord);
    QFETCH(QJsonObject, params);
    QFETCH(QString, sign);
    const QString body = PlatformApi::signedBody(pathWord, "course", "getFcsServer", params);

    const QString prefix = "service=course&method=getFcsServer&params=";
    QVERIFY(body.startsWith(prefix));
    // The parameters are parsed straight from the body, so signedBody must leave the JSON
    // unescaped.
    const QJsonObject sent = QJsonDocument::fromJson(body.mid(prefix.size()).toUtf8()).object();
    // In the row without parameters both sides are undefined and therefore equal.
    QCOMPARE(sent.value("uiId"), params.value("uiId"));
    QCOMPARE(sent.value("sign").toString(), sign);
    // The JSON has to be in compact form, since an indented one would bring blanks into the body.
    QVERIFY(!body.contains(' '));
}

KUVO_TEST_GUILESS_MAIN(TestPlatformApi)
#include "tst_PlatformApi.moc"
