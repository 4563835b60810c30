/*
 * Runs the device test window against simulated cameras, microphones and speakers, which are set
 * through environment variables before the window is built. The window lists the devices from the
 * event loop after construction, selects the rows saved in the settings and starts or stops a test
 * with each toggle button. Pictures, levels and play progress come back through callbacks and
 * signals, so many checks have to wait for them. The close button saves the chosen rows; a login
 * elsewhere closes without saving. init() and cleanup() give each run empty settings and no
 * leftover devices.
 */
#include "classroom_tools/DialogEquipmentTesting.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include <memory>

namespace {

// The machine the device test sees: simulated cameras, microphones and speakers.
void simulateDevices(const QByteArray &cameras, const QByteArray &microphones = "Mic",
                     const QByteArray &speakers = "Speaker", const QByteArray &startFails = QByteArray())
{
    // Device names are separated by semicolons, and an empty value means that there are none. Call
    // this before the window is made, so that its listing finds these devices.
    qputenv("DEVPROBE_CAMERAS", cameras);
    qputenv("DEVPROBE_MICROPHONES", microphones);
    qputenv("DEVPROBE_AUDIO_OUTPUTS", speakers);
    // A null array, the default, removes the variable, so no device fails to start. An empty array
    // that is not null would set it to an empty value instead.
    if (startFails.isNull())
        qunsetenv("DEVPROBE_START_FAILS");
    else
        qputenv("DEVPROBE_START_FAILS", startFails);
}

QStringList itemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

bool showsPicture(const QLabel *label)
{
    // Here pixmap() returns a pointer that is null as long as no picture was set, so it is tested
    // before use.
    return label->pixmap() && !label->pixmap()->isNull();
}

} // namespace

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
    void startUpListsAndSelectsSavedRows_data();
    void startUpListsAndSelectsSavedRows();
    void twoCamerasExcludeEachOtherWhileTested();
    void singleCameraLeavesTheSecondBoxEmpty();
    void failuresSpringBack_data();
    void failuresSpringBack();
    void microphoneLevelsShowOnTheBar_data();
    void microphoneLevelsShowOnTheBar();
    void framesAreCopiedWithTheirRowLength();
    void testSoundPlaysToItsEndAndAgain();
    void noCallbackOnceTheWindowIsGone();

private:
    // A shown window whose devices are listed.
    std::unique_ptr<DialogEquipmentTesting> openWindow();
    // Looks a widget up by its object name and type. The result is null if either does not match,
    // so renaming a widget in the window means changing the names here too.
    template <typename T>
    static T *child(const QObject &window, const char *name) { return window.findChild<T *>(name); }

    // Owns the settings that g_pSettings points to during a test.
    std::unique_ptr<QSettings> m_settings;
};

void tst_DialogEquipmentTesting::init()
{
    m_settings = std::make_unique<QSettings>(QDir::homePath() + "/config.ini", QSettings::IniFormat);
    // Rows saved by an earlier run would change the start selection, so the file is emptied before
    // each test and each data row.
    m_settings->clear();
    g_pSettings = m_settings.get();
}

void tst_DialogEquipmentTesting::cleanup()
{
    // The global pointer goes first so that it never points to deleted settings. The windows are
    // locals of the tests and are already gone by now.
    g_pSettings = nullptr;
    m_settings.reset();
    for (const char *variable : {"DEVPROBE_AUDIO_OUTPUTS", "DEVPROBE_CAMERAS", "DEVPROBE_MICROPHONES",
                                 "DEVPROBE_START_FAILS"})
        qunsetenv(variable);
}

// The caller owns the window. Without the round of events inside, its boxes would still be empty
// and no row selected.
std::unique_ptr<DialogEquipmentTesting> tst_DialogEquipmentTesting::openWindow()
{
    auto window = std::make_unique<DialogEquipmentTesting>();
    window->show();
    QCoreApplication::processEvents();   // runs the listing queued at construction
    return window;
}

void tst_DialogEquipmentTesting::listingSuffixesRepeatedNames_data()
{
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("listed");
    QTest::newRow("none") << QStringList{} << QStringList{};
    QTest::newRow("distinct") << QStringList{"A", "B"} << QStringList{"A", "B"};
    QTest::newRow("second of two equal") << QStringList{"A", "A"} << QStringList{"A", "A_1"};
    // The suffix is the device's own row, not a count of repeats: the second A stands in row 2 and
    // becomes A_2. The first of equal names stays plain.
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
    // Row 2 does not exist in a list of two, so the selection falls back to row 0 and that is what
    // closing writes.
    QTest::newRow("saved row gone") << QByteArray("Speaker;Headset") << 2 << "Speaker" << 0;
    QTest::newRow("no speaker") << QByteArray("") << 1 << "" << 0;
}

void tst_DialogEquipmentTesting::closeButtonSavesTheChosenDevices()
{
    QFETCH(QByteArray, speakers);
    QFETCH(int, savedSpeaker);
    QFETCH(QString, shown);
    QFETCH(int, written);
    simulateDevices("", "", speakers);
    m_settings->setValue("device_test/audioOut_index", savedSpeaker);
    // A leftover camera row with no camera present; closing has to replace the 3 with 0.
    m_settings->setValue("device_test/camer_index_1", 3);
    DialogEquipmentTesting dialog;
    dialog.show();
    auto *box = dialog.findChild<QComboBox *>("CBoxAudioOut");
    // The window is built directly here, so its queued listing may not have run yet and the text
    // is waited for.
    QTRY_COMPARE(box->currentText(), shown);

    dialog.findChild<QPushButton *>("PButtonClose")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(dialog.isHidden());
    QCOMPARE(m_settings->value("device_test/audioOut_index").toInt(), written);
    for (const char *key : {"device_test/camer_index_0", "device_test/camer_index_1", "device_test/mic_index"}) {
        // A missing key would also read as 0, so its presence is checked first: closing writes all
        // rows, even for kinds without a device.
        QVERIFY2(m_settings->contains(key), key);
        QCOMPARE(m_settings->value(key).toInt(), 0);
    }
}

void tst_DialogEquipmentTesting::onlyCloseButtonAndLoginElsewhereEndIt()
{
    simulateDevices("CamA");
    DialogEquipmentTesting dialog;
    dialog.show();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    // close() returns false when the window ignores the close event, so the title bar cannot end
    // the test either.
    QVERIFY(!dialog.close());
    QVERIFY(dialog.isVisible());

    // This path ends as Rejected and must write nothing; the settings were empty at the start and
    // stay so.
    dialog.slot_SelfLogin();
    QVERIFY(dialog.isHidden());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(m_settings->allKeys().isEmpty());
}

void tst_DialogEquipmentTesting::startUpListsAndSelectsSavedRows_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<int>("saved0");
    QTest::addColumn<int>("saved1");
    QTest::addColumn<QStringList>("box1");
    QTest::addColumn<QStringList>("box2");
    QTest::addColumn<QString>("shown1");
    QTest::addColumn<QString>("shown2");
    // Row 1 is saved for both cameras, and both boxes may show it: the exclusion applies only
    // while a camera is being tested.
    QTest::newRow("equal names, the second chosen")
        << QByteArray("Cam;Cam") << 1 << 1 << QStringList{"Cam", "Cam_1"} << QStringList{"Cam", "Cam_1"} << "Cam_1"
        << "Cam_1";
    // Valid rows are 0 and 1. Both 3 and 2 lie outside, so each box falls back to A.
    QTest::newRow("saved 3 and 2 of two") << QByteArray("A;B") << 3 << 2 << QStringList{"A", "B"}
                                          << QStringList{"A", "B"} << "A" << "A";
    // With a single camera the second box stays empty, whatever row was saved for it.
    QTest::newRow("one camera") << QByteArray("A") << 0 << 1 << QStringList{"A"} << QStringList{} << "A" << "";
    QTest::newRow("none") << QByteArray("") << 0 << 0 << QStringList{} << QStringList{} << "" << "";
}

void tst_DialogEquipmentTesting::startUpListsAndSelectsSavedRows()
{
    QFETCH(QByteArray, cameras);
    QFETCH(int, saved0);
    QFETCH(int, saved1);
    QFETCH(QStringList, box1);
    QFETCH(QStringList, box2);
    QFETCH(QString, shown1);
    QFETCH(QString, shown2);
    simulateDevices(cameras, "Mic;Mic;Headset", "Speaker");
    m_settings->setValue("device_test/camer_index_0", saved0);
    m_settings->setValue("device_test/camer_index_1", saved1);
    m_settings->setValue("device_test/mic_index", 1);
    auto window = openWindow();
    QCOMPARE(itemsOf(child<QComboBox>(*window, "CBoxVideo1")), box1);
    QCOMPARE(itemsOf(child<QComboBox>(*window, "CBoxVideo2")), box2);
    QCOMPARE(child<QComboBox>(*window, "CBoxVideo1")->currentText(), shown1);
    QCOMPARE(child<QComboBox>(*window, "CBoxVideo2")->currentText(), shown2);
    QCOMPARE(itemsOf(child<QComboBox>(*window, "CBoxAudioIn")), (QStringList{"Mic", "Mic_1", "Headset"}));
    QCOMPARE(child<QComboBox>(*window, "CBoxAudioIn")->currentText(), QString("Mic_1"));

    child<QPushButton>(*window, "PButtonClose")->click();
    // No camera is being tested, so box1 is the full list, and rows of both boxes count in it. For
    // an empty box the search gives -1, which qMax turns into 0.
    QCOMPARE(m_settings->value("device_test/camer_index_0").toInt(), qMax(box1.indexOf(shown1), 0));
    QCOMPARE(m_settings->value("device_test/camer_index_1").toInt(), qMax(box1.indexOf(shown2), 0));
    QCOMPARE(m_settings->value("device_test/mic_index").toInt(), 1);
}

void tst_DialogEquipmentTesting::twoCamerasExcludeEachOtherWhileTested()
{
    simulateDevices("CamA;CamB;CamC");
    auto window = openWindow();
    auto *box1 = child<QComboBox>(*window, "CBoxVideo1");
    auto *box2 = child<QComboBox>(*window, "CBoxVideo2");
    QCOMPARE(box2->currentText(), QString("CamA"));   // both start on the first camera

    child<QPushButton>(*window, "PButtonVideo1")->click();
    QVERIFY(child<QPushButton>(*window, "PButtonVideo1")->isChecked());
    // The box is locked while its camera runs. The camera also leaves the other box, which moves
    // on to CamB because its CamA is gone.
    QVERIFY(!box1->isEnabled());
    QCOMPARE(itemsOf(box2), (QStringList{"CamB", "CamC"}));
    QCOMPARE(box2->currentText(), QString("CamB"));
    QTRY_VERIFY(showsPicture(child<QLabel>(*window, "LabelVideo1")));
    // A picture from camera 1 goes to its own label only.
    QVERIFY(!showsPicture(child<QLabel>(*window, "LabelVideo2")));

    // Row 1 counts in the shortened list of CamB and CamC.
    box2->setCurrentIndex(1);   // CamC
    child<QPushButton>(*window, "PButtonVideo2")->click();
    QVERIFY(child<QPushButton>(*window, "PButtonVideo2")->isChecked());
    // The locked box is updated too: it loses CamC but keeps its own selection.
    QCOMPARE(itemsOf(box1), (QStringList{"CamA", "CamB"}));
    QCOMPARE(itemsOf(box2), (QStringList{"CamB", "CamC"}));
    QCOMPARE(box1->currentText(), QString("CamA"));
    QCOMPARE(box2->currentText(), QString("CamC"));
    QTRY_VERIFY(showsPicture(child<QLabel>(*window, "LabelVideo2")));

    // The second click stops the test of camera 1 and gives CamA back to the other box, although
    // camera 2 still runs and that box is locked.
    child<QPushButton>(*window, "PButtonVideo1")->click();
    QVERIFY(box1->isEnabled());
    QCOMPARE(itemsOf(box1), (QStringList{"CamA", "CamB"}));   // camera 2 still holds CamC
    QCOMPARE(itemsOf(box2), (QStringList{"CamA", "CamB", "CamC"}));
    QVERIFY(showsPicture(child<QLabel>(*window, "LabelVideo1")));   // the last picture stays

    child<QPushButton>(*window, "PButtonClose")->click();
    QCOMPARE(m_settings->value("device_test/camer_index_0").toInt(), 0);
    // The saved row belongs to the full list: CamC was row 1 of the shortened box when it was
    // chosen, and 2 is written.
    QCOMPARE(m_settings->value("device_test/camer_index_1").toInt(), 2);
}

void tst_DialogEquipmentTesting::singleCameraLeavesTheSecondBoxEmpty()
{
    simulateDevices("OnlyCam");
    auto window = openWindow();
    child<QPushButton>(*window, "PButtonVideo1")->click();
    QVERIFY(child<QPushButton>(*window, "PButtonVideo1")->isChecked());
    QCOMPARE(child<QComboBox>(*window, "CBoxVideo2")->count(), 0);
    // With nothing in its box the second test cannot be started at all, so no failure needs
    // handling there.
    QVERIFY(!child<QPushButton>(*window, "PButtonVideo2")->isEnabled());
    child<QPushButton>(*window, "PButtonClose")->click();
    QCOMPARE(m_settings->value("device_test/camer_index_0").toInt(), 0);
    // An empty box is saved as 0, the same value as the first camera, so the setting alone does
    // not tell the two apart.
    QCOMPARE(m_settings->value("device_test/camer_index_1").toInt(), 0);
}

void tst_DialogEquipmentTesting::failuresSpringBack_data()
{
    QTest::addColumn<QByteArray>("cameras");
    QTest::addColumn<QByteArray>("microphones");
    QTest::addColumn<QByteArray>("speakers");
    QTest::addColumn<QByteArray>("startFails");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("log");
    // The number at the end of the log text is part of the match. The camera rows expect 3 with
    // nothing listed and 4 when the start fails; for the microphone these are 2 and 3.
    QTest::newRow("no camera listed") << QByteArray("") << QByteArray("Mic") << QByteArray("Out") << QByteArray()
                                      << "PButtonVideo1" << "CBoxVideo1"
                                      << "DialogEquipmentTesting::on_PButtonVideo1_clicked:3";
    // Both boxes begin on the first camera, so the second button also tries CamA, the one made to
    // fail.
    QTest::newRow("camera start fails") << QByteArray("CamA;CamB") << QByteArray("Mic") << QByteArray("Out")
                                        << QByteArray("CamA") << "PButtonVideo2" << "CBoxVideo2"
                                        << "DialogEquipmentTesting::on_PButtonVideo2_clicked:4";
    QTest::newRow("no microphone") << QByteArray("CamA") << QByteArray("") << QByteArray("Out") << QByteArray()
                                   << "PButtonAudioIn" << "CBoxAudioIn"
                                   << "DialogEquipmentTesting::on_PButtonAudioIn_clicked:2";
    QTest::newRow("microphone start fails") << QByteArray("CamA") << QByteArray("Mic") << QByteArray("Out")
                                            << QByteArray("Mic") << "PButtonAudioIn" << "CBoxAudioIn"
                                            << "DialogEquipmentTesting::on_PButtonAudioIn_clicked:3";
    QTest::newRow("no speaker") << QByteArray("CamA") << QByteArray("Mic") << QByteArray("") << QByteArray()
                                << "PButtonAudioOut" << "CBoxAudioOut"
                                << "DialogEquipmentTesting::on_PButtonAudioOut_clicked:2";
}

void tst_DialogEquipmentTesting::failuresSpringBack()
{
    QFETCH(QByteArray, cameras);
    QFETCH(QByteArray, microphones);
    QFETCH(QByteArray, speakers);
    QFETCH(QByteArray, startFails);
    QFETCH(QString, button);
    QFETCH(QString, box);
    QFETCH(QString, log);
    simulateDevices(cameras, microphones, speakers, startFails);
    auto window = openWindow();
    // Announced before the click, since the message is written during it. Qt Test fails the test
    // if an announced message does not come, so this line also checks that the failure was logged.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(log));
    auto *toggle = window->findChild<QPushButton *>(button);
    toggle->click();
    // The button is up and its box enabled again after the failure, so another device can be
    // chosen and tried.
    QVERIFY(!toggle->isChecked());
    QVERIFY(window->findChild<QComboBox *>(box)->isEnabled());
    // The other camera's box offers every camera again.
    if (box == "CBoxVideo2")
        QCOMPARE(child<QComboBox>(*window, "CBoxVideo1")->count(), 2);
}

void tst_DialogEquipmentTesting::microphoneLevelsShowOnTheBar_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("shown");
    // The 16-bit level becomes a percentage, rounded down: 32768 * 100 / 65535 is just over 50,
    // and 655 * 100 / 65535 is about 0.999 and shows as 0.
    QTest::newRow("full") << 65535 << 100;
    QTest::newRow("half") << 32768 << 50;
    QTest::newRow("just below one") << 655 << 0;
    QTest::newRow("silence") << 0 << 0;
}

void tst_DialogEquipmentTesting::microphoneLevelsShowOnTheBar()
{
    QFETCH(int, level);
    QFETCH(int, shown);
    simulateDevices("", "Mic");
    auto window = openWindow();
    auto *bar = child<QProgressBar>(*window, "PBarAudioIn");
    // Calls the callback as the device library would, with the window as its context pointer. The
    // bar may follow only once events run, so its value is waited for.
    DialogEquipmentTesting::audioInBackCallback(window.get(), static_cast<ushort>(level));
    QTRY_COMPARE(bar->value(), shown);

    // A running microphone moves the bar by itself.
    child<QPushButton>(*window, "PButtonAudioIn")->click();
    QVERIFY(child<QPushButton>(*window, "PButtonAudioIn")->isChecked());
    // Any value other than the one set by hand proves that levels from the simulated microphone
    // arrive.
    QTRY_VERIFY(bar->value() != shown);
}

void tst_DialogEquipmentTesting::framesAreCopiedWithTheirRowLength()
{
    simulateDevices("");
    auto window = openWindow();
    // The spy sees the picture as it is emitted, before the window decides whether to show it.
    QSignalSpy frames(window.get(), &DialogEquipmentTesting::signal_video_back1_det);
    // Three pixels a row, no padding: red, green, blue; then white, black, grey.
    unsigned char rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};
    DialogEquipmentTesting::videoBack1Callback(window.get(), rgb, 3, 2);
    // The emitted image has to own its pixels: one that merely wrapped this buffer would now read
    // 7 in each channel.
    std::fill(std::begin(rgb), std::end(rgb), 7);   // the library reuses its buffer
    QCOMPARE(frames.count(), 1);
    const QImage frame = frames.at(0).at(0).value<QImage>();
    QCOMPARE(frame.size(), QSize(3, 2));
    QCOMPARE(frame.pixelColor(2, 0), QColor(0, 0, 255));
    // Rows are 9 bytes long, so the second one starts at byte 9, which is white. QImage would
    // assume rows padded to 12 bytes if not told the length, and byte 12 belongs to the black
    // pixel.
    QCOMPARE(frame.pixelColor(0, 1), QColor(255, 255, 255));
    QCOMPARE(frame.pixelColor(2, 1), QColor(128, 128, 128));
    // No camera test runs: nothing is shown.
    QCoreApplication::processEvents();
    QVERIFY(!showsPicture(child<QLabel>(*window, "LabelVideo1")));
}

void tst_DialogEquipmentTesting::testSoundPlaysToItsEndAndAgain()
{
    // The sound lies in the program folder, where the client runs.
    const QString previous = QDir::currentPath();
    // The sound file is opened by its bare name, so the current folder must be the program folder,
    // which KUVO_BIN_DIR gives.
    QVERIFY(QDir::setCurrent(qEnvironmentVariable("KUVO_BIN_DIR")));
    QVERIFY(QFile::exists("testMusic.mp3"));
    simulateDevices("", "", "Speaker;Headset");
    auto window = openWindow();
    auto *play = child<QPushButton>(*window, "PButtonAudioOut");
    QSignalSpy progress(window.get(), &DialogEquipmentTesting::signal_play_progress);
    // The second round shows that playing to the end leaves the window ready to start again.
    for (int round = 0; round < 2; ++round) {
        // Drops the reports of the round before, so that the first one below belongs to this
        // start.
        progress.clear();
        play->click();
        QVERIFY(play->isChecked());
        QVERIFY(!child<QComboBox>(*window, "CBoxAudioOut")->isEnabled());
        // Nobody clicks here: the button comes up by itself when the sound ends. The time limit
        // has to leave room for the whole sound.
        QTRY_VERIFY_WITH_TIMEOUT(!play->isChecked(), 20000);
        QVERIFY(child<QComboBox>(*window, "CBoxAudioOut")->isEnabled());
        QVERIFY(!progress.isEmpty());
        QVERIFY(progress.constFirst().at(0).toInt() <= 1);   // from the start each time
        // The signal carries two numbers, and they are equal in the last report: progress runs
        // through to the end.
        QCOMPARE(progress.constLast().at(0), progress.constLast().at(1));
    }
    // The current folder belongs to the whole process, so it is put back for the tests that
    // follow.
    QDir::setCurrent(previous);
}

void tst_DialogEquipmentTesting::noCallbackOnceTheWindowIsGone()
{
    // Two cameras are needed because the second button is disabled with just one.
    simulateDevices("CamA;CamB", "Mic");
    auto window = openWindow();
    child<QPushButton>(*window, "PButtonVideo1")->click();
    child<QPushButton>(*window, "PButtonVideo2")->click();
    child<QPushButton>(*window, "PButtonAudioIn")->click();
    QTRY_VERIFY(showsPicture(child<QLabel>(*window, "LabelVideo2")));
    QSignalSpy levels(window.get(), &DialogEquipmentTesting::signal_audio_in_back_det);
    // Waits for a level so that the microphone is known to be delivering before the window closes.
    QVERIFY(levels.wait());
    // Closing leaves the tests running until the window is destroyed.
    child<QPushButton>(*window, "PButtonClose")->click();
    QVERIFY(levels.wait());
    // QPointer turns null when the window is destroyed, which proves that reset() really deleted
    // it and did not just hide it.
    QPointer<DialogEquipmentTesting> gone(window.get());
    // The callbacks hold the window as a raw pointer, so a device still running after this would
    // call into a destroyed object. The wait below gives such a late call time to show itself.
    window.reset();
    QVERIFY(!gone);
    // Queued pictures and levels of the dead window are dropped; nothing else arrives.
    QTest::qWait(200);
}

KUVO_TEST_MAIN(tst_DialogEquipmentTesting)
#include "tst_DialogEquipmentTesting.moc"
