#include "classroom_tools/DialogEquipmentTesting.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QSettings>

#include <memory>

class tst_DialogEquipmentTesting : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void listingSuffixesRepeatedNames_data();
    void listingSuffixesRepeatedNames();
    void closeButtonSavesTheChosenDevices_data();
    void closeButtonSavesTheChosenDevices();
    void onlyCloseButtonAndLoginElsewhereEndIt();

private:
    std::unique_ptr<QSettings> m_settings;
};

void tst_DialogEquipmentTesting::init()
{
    m_settings = std::make_unique<QSettings>(QDir::homePath() + "/config.ini", QSettings::IniFormat);
    m_settings->clear();
    g_pSettings = m_settings.get();
}

void tst_DialogEquipmentTesting::cleanup()
{
    g_pSettings = nullptr;
    m_settings.reset();
    qunsetenv("DEVPROBE_AUDIO_OUTPUTS");
}

void tst_DialogEquipmentTesting::listingSuffixesRepeatedNames_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("distinct") << QStringList{"A", "B"} << QStringList{"A", "B"};
    QTest::newRow("second of two equal") << QStringList{"A", "A"} << QStringList{"A", "A_1"};
    QTest::newRow("by its own index") << QStringList{"A", "B", "A", "A"} << QStringList{"A", "B", "A_2", "A_3"};
}

void tst_DialogEquipmentTesting::listingSuffixesRepeatedNames()
{
    QFETCH(QStringList, devices);
    QFETCH(QStringList, listed);
    QCOMPARE(DialogEquipmentTesting::listedNames(devices), listed);
}

void tst_DialogEquipmentTesting::closeButtonSavesTheChosenDevices_data()
{
    QTest::addColumn<QByteArray>("speakers");
    QTest::addColumn<int>("savedSpeaker");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("written");
    QTest::newRow("saved row chosen") << QByteArray("Speaker;Speaker;Headset") << 2 << "Headset" << 2;
    QTest::newRow("equal names apart") << QByteArray("Speaker;Speaker") << 1 << "Speaker_1" << 1;
    QTest::newRow("saved row gone") << QByteArray("Speaker;Headset") << 2 << "Speaker" << 0;
    QTest::newRow("no speaker") << QByteArray("") << 1 << "" << 0;
}

void tst_DialogEquipmentTesting::closeButtonSavesTheChosenDevices()
{
    QFETCH(QByteArray, speakers);
    QFETCH(int, savedSpeaker);
    QFETCH(QString, shown);
    QFETCH(int, written);
    qputenv("DEVPROBE_AUDIO_OUTPUTS", speakers);
    m_settings->setValue("device_test/audioOut_index", savedSpeaker);
    m_settings->setValue("device_test/camer_index_1", 3);
    DialogEquipmentTesting dialog;
    dialog.show();
    auto *box = dialog.findChild<QComboBox *>("CBoxAudioOut");
    QTRY_COMPARE(box->currentText(), shown);

    dialog.findChild<QPushButton *>("PButtonClose")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.isHidden());
    QCOMPARE(m_settings->value("device_test/audioOut_index").toInt(), written);
    for (const char *key : {"device_test/camer_index_0", "device_test/camer_index_1", "device_test/mic_index"}) {
        QVERIFY2(m_settings->contains(key), key);
        QCOMPARE(m_settings->value(key).toInt(), 0);
    }
}

void tst_DialogEquipmentTesting::onlyCloseButtonAndLoginElsewhereEndIt()
{
    DialogEquipmentTesting dialog;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());

    dialog.slot_SelfLogin();
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(m_settings->allKeys().isEmpty());
}

KUVO_TEST_MAIN(tst_DialogEquipmentTesting)
#include "tst_DialogEquipmentTesting.moc"
