/*
 * Works the record and live check boxes of the classroom window and compares what comes out on
 * several sides: the notices shown, the requests the platform got, what the centre stored and the
 * files left on disk. init() gives a test its own centre, clock and microphone. The test then
 * enters a class, mostly with teacherInClass(), connects with connectWith() and lets time pass
 * with record(). Unchecking the box ends the recording, so an answer to the upload dialog has to
 * be prepared before that click. cleanup() closes the window first, then ends the centre, the
 * microphone and the clock.
 */
#include "ClassroomDriver.h"
#include "ClassroomWorld.h"

#include "FakeRecordingCentre/FakeRecordingCentre.h"
#include "ManualMicrophone.h"
#include "SimCloudDisk.h"
#include "SimRecordings.h"
#include "tape_reader.h"

#include "classroom/CentreMediaHolder.h"
#include "classroom/DialogClassroom.h"
#include "classroom/DialogRecordUpload.h"
#include "core/Clock.h"
#include "core/LoginState.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrlQuery>

#include <memory>

namespace {

constexpr unsigned kTeacher = ClassroomDriver::kTeacher;
constexpr unsigned kStudent = ClassroomDriver::kStudent;
constexpr unsigned kAssistant = ClassroomDriver::kAssistant;
constexpr int kRecordFolder = 4002;  // the teacher's "录像" in the seed
constexpr int kUploadMs = 15000;     // a minute of lesson file to the centre on a busy machine

// Has to name the folder the recording layer writes to. init() deletes it whole, so files counted
// later come from the current test.
QString recordingsFolder()
{
    return QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/recordings";
}

QStringList recordingFiles()
{
    return QDir(recordingsFolder()).entryList({"*.vqmr"}, QDir::Files, QDir::Name);
}

// Every line the process logs while the test runs, to show what never reaches a log.
QStringList &logLines()
{
    // Qt's message handler is a plain function without a test object to write to, so the lines
    // live in a static.
    static QStringList lines;
    return lines;
}

// Passes nothing on to the handler it replaces, so messages are collected and not printed while it
// is installed.
void keepLogLine(QtMsgType, const QMessageLogContext &, const QString &line)
{
    logLines() << line;
}

// Catches what the window opens in the browser.
class BrowserStandIn : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // setUrlHandler() is given this slot's name as a string, so a rename has to be made there too;
    // the compiler would not notice.
    void open(const QUrl &url) { opened << url; }
};

} // namespace

// Recording and live broadcast of the teacher's class: the real recording layer against
// the fake recording centre, the simulator's recording services on the fake platform, a
// clock and a microphone stepped by hand.
class tst_ClassroomRecording : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void recordingPastAMinuteIsDescribedAndStored();
    void shortOrNeverStartedRecordingIsDiscarded_data();
    void shortOrNeverStartedRecordingIsDiscarded();
    void rejectedDescriptionStoresNothing();
    void recordingNameIsReadableInTheDialog();
    void liveShowsQrPushesPicturesAndStoresUnderStreamName();
    void liveWithoutPurchaseOpensPurchasePage();
    void liveClickWhileRecordingEndsTheRecordingFirst();
    void centreFailureEndsEverything_data();
    void centreFailureEndsEverything();
    void recordingFailureNamesWhatFailed_data();
    void recordingFailureNamesWhatFailed();
    void platformFailureUndoesTheClick();
    void lateReplyAfterTheBoxWasClearedStartsNothing_data();
    void lateReplyAfterTheBoxWasClearedStartsNothing();
    void noPictureWhileBoardIsNotShown();
    void liveWithoutWatchAddressEndsQuietly();
    void failedLiveOffKeepsTheBroadcast();
    void shareButtonOpensTheSharePage();
    void stopOrLeaveAsksToKeepTheRecording_data();
    void stopOrLeaveAsksToKeepTheRecording();
    void demotionKeepsTheFile();

private:
    DialogClassroom *teacherInClass();
    void showBoard();
    QCheckBox *box(const char *name) const { return m_world.window()->findChild<QCheckBox *>(name); }
    // Clicks the box and waits for the centre's welcome; false when it never came.
    bool connectWith(const char *boxName, NoticeRecorder &notices);
    // `seconds` of board pictures and microphone, the window's clock stepped along.
    void record(int seconds);
    // Unchecks the box and describes the recording that ends.
    void describeWhenAsked(const QString &describe, double price);

    ClassroomWorld m_world;
    ClassroomDriver m_driver{m_world};
    std::unique_ptr<SimCloudDisk> m_disk;
    // Built on *m_disk, so it is declared after it and destroyed before it.
    std::unique_ptr<SimRecordings> m_recordings;
    // A centre stores in a subdirectory named after the test function, so the rows of one data
    // table share it.
    QTemporaryDir m_store;
    std::unique_ptr<FakeRecordingCentre> m_centre;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<ManualMicrophone> m_microphone;
    BrowserStandIn m_browser;
};

void tst_ClassroomRecording::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    m_disk = std::make_unique<SimCloudDisk>(m_world.seed);
    m_disk->install(m_world.platform);
    m_recordings = std::make_unique<SimRecordings>(m_world.seed, *m_disk);
    // QSignalSpy can keep only arguments of registered types; the tests take this one back out of
    // the recordingStored signal.
    qRegisterMetaType<FakeRecordingCentre::StoredRecording>();
    // Takes http addresses only. The handler stays for the whole run, which is why m_browser is a
    // member and init() just empties its list.
    QDesktopServices::setUrlHandler("http", &m_browser, "open");
}

void tst_ClassroomRecording::init()
{
    QDir(recordingsFolder()).removeRecursively();
    m_centre = std::make_unique<FakeRecordingCentre>(m_store.filePath(QTest::currentTestFunction()));
    QVERIFY(m_centre->listen());
    // The ports are known once the centre listens, so the addresses the platform hands out are
    // written after that and before a window can ask for them.
    m_world.seed.setServer("recording_centre", QStringLiteral("127.0.0.1:%1").arg(m_centre->port()));
    m_world.seed.setServer("recording_watch", QStringLiteral("127.0.0.1:%1").arg(m_centre->watchPort()));
    m_clock = std::make_unique<ManualClock>(QDateTime(QDate(2026, 12, 18), QTime(9, 0)));
    Clock::install(m_clock.get());
    m_microphone = std::make_unique<ManualMicrophone>(1000);
    m_browser.opened.clear();
    // Again for every test: some replace a route of it.
    m_recordings->install(m_world.platform);
    m_world.platform.clearRequests();
}

void tst_ClassroomRecording::cleanup()
{
    m_world.close();
    // A centre that goes ends what its objects still upload, so none is waited for long.
    m_centre->dropAll();
    // Centre objects given up by a window may still be finishing. They have to be done before the
    // centre and the microphone are destroyed below.
    CentreMediaHolder::waitForDiscarded();
    m_centre.reset();
    m_microphone.reset();
    // The next init() destroys the present m_clock when it replaces it, so the global clock must
    // let go of it here.
    Clock::install(nullptr);
}

// Null when the window did not open or its record folder is not known within 5 s. The folder is
// awaited because recordings are stored under it: an upload names 4002 as its parent. Tests that
// change platform routes or the centre's address do so after this call and before their click.
DialogClassroom *tst_ClassroomRecording::teacherInClass()
{
    DialogClassroom *window = m_driver.openTeacherInClass({{kStudent, 3}});
    if (window && !QTest::qWaitFor([window] { return window->recordFolderId() == kRecordFolder; }, 5000))
        return nullptr;
    if (window)
        showBoard();
    return window;
}

// The blackboard page, as the room's scene 1 shows it; the fake link sends no scene.
void tst_ClassroomRecording::showBoard()
{
    auto *board = m_world.window()->findChild<QStackedWidget *>("SWidgetBoard");
    // Pictures are taken only while this page is in front, so without it record() would pass the
    // time and send none.
    board->setCurrentWidget(board->findChild<QWidget *>("SWBPageBoard"));
}

bool tst_ClassroomRecording::connectWith(const char *boxName, NoticeRecorder &notices)
{
    box(boxName)->click();
    // Looks through all notices kept so far. A welcome from an earlier connection would count at
    // once, so a test that connects twice clears the list in between.
    return QTest::qWaitFor([&] { return notices.texts().contains("录播中心连接成功！"); }, 5000);
}

void tst_ClassroomRecording::record(int seconds)
{
    // The welcome can come before the sound device is open, and sound given to a closed one would
    // not be recorded.
    QVERIFY(QTest::qWaitFor([&] { return m_microphone->isOpen(); }, 5000));
    for (int second = 0; second < seconds; ++second) {
        // One round is one second: the layer's clock moves, the window takes its picture, a second
        // of sound follows and the window's clock catches up. So record(61) is 61 s for the window
        // and about one second of real waiting, 61 times 15 ms.
        m_microphone->advanceClock(1000);
        m_world.window()->slot_TRecord_timeout();
        QTest::qWait(15);  // lets the layer take the picture at this time of its clock
        m_microphone->capture(1000);
        m_clock->advanceSeconds(1);
    }
}

void tst_ClassroomRecording::describeWhenAsked(const QString &describe, double price)
{
    // Only prepares the answer; the caller makes the click that ends the recording, after this
    // call. The values are captured by copy because the lambda runs when this function has long
    // returned.
    ModalCloser::whenShown([describe, price](QWidget *modal) {
        auto *dialog = qobject_cast<DialogRecordUpload *>(modal);
        // A different box in its place is closed, so the test goes on to fail at its checks and
        // does not hang in the modal loop.
        if (!dialog) {
            modal->close();
            return;
        }
        dialog->findChild<QTextEdit *>("TEditDescribe")->setPlainText(describe);
        dialog->findChild<QDoubleSpinBox *>("DSBoxPrice")->setValue(price);
        dialog->findChild<QPushButton *>("PButtonOk")->click();
    });
}

void tst_ClassroomRecording::recordingPastAMinuteIsDescribedAndStored()
{
    QVERIFY(teacherInClass());
    NoticeRecorder notices;
    QSignalSpy stored(m_centre.get(), &FakeRecordingCentre::recordingStored);
    QVERIFY(connectWith("CBoxRecord", notices));
    record(61);

    describeWhenAsked(QStringLiteral("因式分解,第一课的板书与讲解"), 12.5);
    // The name carries the second at which the recording ends. The clock stands still between the
    // steps of record(), so this reading, 09:01:01 after 61 rounds, is the one the click sees.
    const qint64 endSeconds = m_clock->currentDateTime().toSecsSinceEpoch();
    box("CBoxRecord")->click();
    // The signal may already have come while the click was handled, and wait() sees only later
    // ones, so the count is looked at first.
    QVERIFY(stored.count() == 1 || stored.wait(kUploadMs));
    QTRY_VERIFY(notices.texts().contains("录像上传成功！"));

    const auto recording = stored.first().first().value<FakeRecordingCentre::StoredRecording>();
    QCOMPARE(recording.roomId, 2001u);
    QCOMPARE(recording.userId, kTeacher);
    QCOMPARE(recording.field("nfrName"), QStringLiteral("2001_%1").arg(endSeconds));
    // The ASCII comma typed into the dialog arrives as the full-width one.
    QCOMPARE(recording.field("nfrDesc"), QStringLiteral("因式分解，第一课的板书与讲解"));
    QCOMPARE(recording.field("nfrPrice"), QStringLiteral("12.5"));
    QCOMPARE(recording.field("uiId"), QStringLiteral("1001"));
    QCOMPARE(recording.field("nrfParentId"), QString::number(kRecordFolder));
    QCOMPARE(recording.field("cpiId"), QStringLiteral("3001"));
    courseware::tape_reader reader;
    // Reading the file back shows that the centre received a recording that opens, not just bytes
    // with the right fields.
    QVERIFY(reader.open(QFile::encodeName(recording.path).constData()));
    // A busy machine's layer may drop a few queued pictures, which shortens the file.
    QVERIFY2(reader.duration() >= 30, qPrintable(QString::number(reader.duration())));
    QVERIFY(!box("CBoxRecord")->isChecked());
    QVERIFY(box("CBoxRecord")->isEnabled());
    QTRY_VERIFY(recordingFiles().isEmpty());  // stored, so not kept here
}

void tst_ClassroomRecording::shortOrNeverStartedRecordingIsDiscarded_data()
{
    QTest::addColumn<bool>("isConnected");
    QTest::addColumn<int>("seconds");
    // One second under the limit; the tests that record 60 s are asked to describe theirs.
    QTest::newRow("59 s") << true << 59;
    // Unchecked before the centre answered: nothing was recorded, however long ago the
    // window opened.
    QTest::newRow("never started") << false << 3600;
}

void tst_ClassroomRecording::shortOrNeverStartedRecordingIsDiscarded()
{
    QFETCH(bool, isConnected);
    QFETCH(int, seconds);
    QVERIFY(teacherInClass());
    NoticeRecorder notices;
    QTcpServer silent;  // a centre that takes the connection and never answers
    if (isConnected) {
        QVERIFY(connectWith("CBoxRecord", notices));
        record(seconds);
    } else {
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        // The centre's address is asked for at the click, so the silent server can still take the
        // place of the one set by init().
        m_world.seed.setServer("recording_centre", QStringLiteral("127.0.0.1:%1").arg(silent.serverPort()));
        box("CBoxRecord")->click();
        QTRY_VERIFY(silent.hasPendingConnections());
        m_clock->advanceSeconds(seconds);
    }
    notices.clear();
    box("CBoxRecord")->click();
    // Compared without polling, as the notice comes while the click is handled. The list was
    // emptied just before, so this is also the only one.
    QCOMPARE(notices.texts(), QStringList{"录像时长少于1分钟，不支持上传到云盘！"});
    // The 59 s recording has to give up its connection. In the other row the fake centre was never
    // contacted, so its count is 0 from the start.
    QTRY_COMPARE(m_centre->connectionCount(), 0);
    QVERIFY(m_centre->storedRecordings().isEmpty());
    QVERIFY(!box("CBoxRecord")->isChecked());
}

void tst_ClassroomRecording::rejectedDescriptionStoresNothing()
{
    QVERIFY(teacherInClass());
    NoticeRecorder notices;
    QVERIFY(connectWith("CBoxRecord", notices));
    // Exactly the limit: 60 s is long enough for the upload dialog, which the next line turns
    // down.
    record(60);
    ModalCloser::reject();
    box("CBoxRecord")->click();
    // With the connection gone nothing more can arrive, so the empty list checked next is final.
    QTRY_COMPARE(m_centre->connectionCount(), 0);
    QVERIFY(m_centre->storedRecordings().isEmpty());
    // The finished file stays for another try.
    QTRY_COMPARE(recordingFiles().size(), 1);
}

// The classroom's title bar writes its name label white; the dialog's label of the same
// name lies on a white background and keeps its own dark text.
void tst_ClassroomRecording::recordingNameIsReadableInTheDialog()
{
    QVERIFY(teacherInClass());
    NoticeRecorder notices;
    QVERIFY(connectWith("CBoxRecord", notices));
    record(60);
    QString shownName;
    int darkPixels = 0;
    // Text and pixels are taken while the dialog is up, since its label may be gone after close().
    // A box without the label is closed too and leaves shownName empty, which fails the wait
    // below.
    ModalCloser::whenShown([&](QWidget *modal) {
        auto *label = modal->findChild<QLabel *>("LabelName");
        if (label) {
            shownName = label->text();
            const QImage image = label->grab().toImage();
            // Counts pixels darker than middle grey. White text on the white background would give
            // none; more than 20 are asked for, so a stray dark spot does not pass for a name.
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    darkPixels += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
        modal->close();
    });
    box("CBoxRecord")->click();
    QTRY_VERIFY(!shownName.isEmpty());
    QVERIFY(shownName.startsWith("2001_"));
    QVERIFY2(darkPixels > 20, qPrintable(QString::number(darkPixels)));
}

void tst_ClassroomRecording::liveShowsQrPushesPicturesAndStoresUnderStreamName()
{
    QVERIFY(teacherInClass());
    logLines().clear();
    const QtMessageHandler previous = qInstallMessageHandler(keepLogLine);
    NoticeRecorder notices;
    QSignalSpy pictures(m_centre.get(), &FakeRecordingCentre::livePictureArrived);
    QSignalSpy stored(m_centre.get(), &FakeRecordingCentre::recordingStored);
    // Kept and verified only after the old message handler is back, because a failing QVERIFY
    // leaves the test at once.
    const bool isConnected = connectWith("CBoxByPass", notices);
    if (isConnected) {
        // Going live is reported to the platform once, before the recording is stepped. That makes
        // the first saveOrUpdate below the switch to 1 and the last one the switch back to 0.
        QTRY_COMPARE(m_world.requestsOf("saveOrUpdate").size(), 1);
        record(61);
        QVERIFY(pictures.count() > 0 || pictures.wait(5000));
        describeWhenAsked(QStringLiteral("直播的录像：因式分解复习课"), 0);
        box("CBoxByPass")->click();
        QVERIFY(stored.count() == 1 || stored.wait(kUploadMs));
        QTRY_VERIFY(notices.texts().contains("录像上传成功！"));
    }
    qInstallMessageHandler(previous);
    QVERIFY(isConnected);

    const QJsonObject liveOn = m_world.requestsOf("saveOrUpdate").first().params;
    QCOMPARE(liveOn.value("isOnline").toString(), QStringLiteral("1"));
    QCOMPARE(liveOn.value("cpiId").toString(), QStringLiteral("3001"));
    QCOMPARE(m_world.requestsOf("saveOrUpdate").last().params.value("isOnline").toString(), QStringLiteral("0"));
    QVERIFY(!m_world.window()->findChild<QLabel *>("LabelShareWX")->pixmap()->isNull());
    const QString stream = QStringLiteral("kuvo_2001_3001");
    // Asked of the centre, which knows the key of a stream. An empty key would be found in every
    // line, so it is ruled out before the log is searched.
    const QString key = m_centre->streamKey(stream);
    QVERIFY(!key.isEmpty());
    QVERIFY(!m_centre->latestPicture(stream).isEmpty());
    for (const QString &line : logLines())
        QVERIFY2(!line.contains(key), qPrintable(line));
    const auto recording = stored.first().first().value<FakeRecordingCentre::StoredRecording>();
    // A broadcast's recording is named after its stream, kuvo_ with 2001 and 3001, and not after
    // the second it ended.
    QCOMPARE(recording.field("nfrName"), stream);
    QCOMPARE(recording.field("nfrPrice"), QStringLiteral("0"));
    QVERIFY(!box("CBoxByPass")->isChecked());
    // Going live checks the record box as well, so ending the broadcast has to clear both and
    // leave recording free.
    QVERIFY(!box("CBoxRecord")->isChecked());
    QVERIFY(box("CBoxRecord")->isEnabled());
}

void tst_ClassroomRecording::liveWithoutPurchaseOpensPurchasePage()
{
    QVERIFY(teacherInClass());
    // Replaces the simulator's answer for this test; the purchase check comes with the click, so
    // it is early enough here.
    m_world.platform.addRoute("aas", "organization", "queryDetail", [](const QJsonObject &) {
        return FakePlatform::okReply(QJsonObject{{"hasOnline", "1"}});  // a text: not bought
    });
    NoticeRecorder notices;
    // Accepting the notice is what opens the purchase page.
    notices.acceptConfirmations(true);
    box("CBoxByPass")->click();
    QTRY_COMPARE(notices.texts(), QStringList{"你尚未购买直播功能，请前往网站进行购买！"});
    QTRY_COMPARE(m_browser.opened.size(), 1);
    const QUrl page = m_browser.opened.first();
    QCOMPARE(page.path(), QStringLiteral("/page/serverOrder.html"));
    QCOMPARE(QUrlQuery(page).queryItemValue("niId"), QStringLiteral("1"));
    QCOMPARE(QUrlQuery(page).queryItemValue("uiId"), QStringLiteral("1001"));
    QVERIFY(!box("CBoxByPass")->isChecked());
    QVERIFY(box("CBoxByPass")->isEnabled());
    // The click went no further than the purchase check: no centre was looked for.
    QVERIFY(m_world.requestsOf("getRbuIpAndPort").isEmpty());
}

void tst_ClassroomRecording::liveClickWhileRecordingEndsTheRecordingFirst()
{
    QVERIFY(teacherInClass());
    NoticeRecorder notices;
    QVERIFY(connectWith("CBoxRecord", notices));
    record(3);
    notices.clear();
    box("CBoxByPass")->click();
    // Three seconds are under the minute, so ending the recording brings this notice and no
    // dialog.
    QCOMPARE(notices.texts(), QStringList{"录像时长少于1分钟，不支持上传到云盘！"});
    QVERIFY(!box("CBoxByPass")->isChecked());
    QVERIFY(!box("CBoxRecord")->isChecked());
    // A click that starts a broadcast asks this first. No request means the click was spent on
    // ending the recording.
    QVERIFY(m_world.requestsOf("queryDetail").isEmpty());
    // A second click starts the broadcast.
    QVERIFY(connectWith("CBoxByPass", notices));
    QVERIFY(box("CBoxByPass")->isChecked());
    // A broadcast is recorded too, so its start checks this box without a click on it.
    QVERIFY(box("CBoxRecord")->isChecked());
}

void tst_ClassroomRecording::centreFailureEndsEverything_data()
{
    QTest::addColumn<bool>("isRefused");
    QTest::newRow("room refused") << true;
    QTest::newRow("centre gone while recording") << false;
}

void tst_ClassroomRecording::centreFailureEndsEverything()
{
    QFETCH(bool, isRefused);
    QVERIFY(teacherInClass());
    NoticeRecorder notices;
    if (isRefused) {
        FakeRecordingCentre::Script script;
        script.joinErrorCode = 1;
        m_centre->setScript(script);
        // A refused room gives no welcome, so connectWith() would only run into its timeout here.
        box("CBoxRecord")->click();
    } else {
        QVERIFY(connectWith("CBoxRecord", notices));
        record(2);
        // Cuts the connections but leaves the centre listening, which the new connection at the
        // end relies on.
        m_centre->dropAll();
    }
    QTRY_VERIFY(notices.texts().contains("录播中心连接异常！"));
    QVERIFY(!box("CBoxRecord")->isChecked());
    QVERIFY(box("CBoxRecord")->isEnabled());
    // Idle again: the next click makes a new centre object.
    m_centre->setScript({});
    // After a lost connection the first welcome is still in the list and would let connectWith()
    // succeed before the second one came.
    notices.clear();
    QVERIFY(connectWith("CBoxRecord", notices));
}

void tst_ClassroomRecording::recordingFailureNamesWhatFailed_data()
{
    QTest::addColumn<bool>("hasMicrophone");
    QTest::addColumn<QString>("text");
    QTest::newRow("no microphone") << false << QStringLiteral("没有检查到麦克风，无法录制！");
    QTest::newRow("upload refused") << true << QStringLiteral("录像上传失败！");
}

// The centre is there and answers: the user hears what failed, not that the
// connection did.
void tst_ClassroomRecording::recordingFailureNamesWhatFailed()
{
    QFETCH(bool, hasMicrophone);
    QFETCH(QString, text);
    QVERIFY(teacherInClass());
    NoticeRecorder notices;
    FakeRecordingCentre::Script script;
    // Set for both rows, but without a microphone the recording fails before there is anything to
    // upload.
    script.uploadErrorCode = 2;
    m_centre->setScript(script);
    // Has to come before the connection, since the recording opens the microphone once it is
    // connected.
    m_microphone->setOpenable(hasMicrophone);
    QVERIFY(connectWith("CBoxRecord", notices));
    // Without a microphone the recording ends by itself and clears the box; a click here could
    // start another one.
    if (hasMicrophone) {
        record(61);
        describeWhenAsked(QStringLiteral("因式分解的板书与讲解"), 0);
        box("CBoxRecord")->click();
    }
    QTRY_VERIFY(notices.texts().contains(text));
    QVERIFY(!notices.texts().contains("录播中心连接异常！"));
    QVERIFY(!box("CBoxRecord")->isChecked());
    QVERIFY(box("CBoxRecord")->isEnabled());
}

void tst_ClassroomRecording::platformFailureUndoesTheClick()
{
    QVERIFY(teacherInClass());
    m_world.platform.addRoute("rms", "course", "getRbuIpAndPort", [](const QJsonObject &) {
        return FakePlatform::errorReply(QStringLiteral("录播中心维护中"));
    });
    NoticeRecorder notices;
    box("CBoxRecord")->click();
    // Blocked from the click until the reply, so a second click cannot send another request
    // meanwhile.
    QVERIFY(!box("CBoxRecord")->isEnabled());
    QTRY_COMPARE(notices.texts(), QStringList{"录播中心维护中"});
    QVERIFY(!box("CBoxRecord")->isChecked());
    QVERIFY(box("CBoxRecord")->isEnabled());
    QCOMPARE(m_centre->connectionCount(), 0);
}

void tst_ClassroomRecording::lateReplyAfterTheBoxWasClearedStartsNothing_data()
{
    QTest::addColumn<QString>("clicked");
    QTest::addColumn<QString>("clearedBy");
    QTest::newRow("recording, then a live click") << "CBoxRecord" << "live click";
    QTest::newRow("recording, then the class stops") << "CBoxRecord" << "class stop";
    QTest::newRow("live, then the class stops") << "CBoxByPass" << "class stop";
}

// The box is cleared in the same turn as its click, so the platform's reply can only come
// after it: a reply that still acted would start a centre object (and with it the
// microphone's recording) that no box shows.
void tst_ClassroomRecording::lateReplyAfterTheBoxWasClearedStartsNothing()
{
    QFETCH(QString, clicked);
    QFETCH(QString, clearedBy);
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    NoticeRecorder notices;
    QCheckBox *first = box(qPrintable(clicked));
    first->click();
    QVERIFY(!first->isEnabled());
    if (clearedBy == "live click") {
        // With the record box checked, a live click ends that recording first, here one that still
        // waits for its centre's address.
        box("CBoxByPass")->click();
    } else {
        // The slot is called directly and not through the link, so no event loop runs between the
        // click and the stop.
        window->slot_stop_class_ack(0);
        QCOMPARE(g_nClassingUserId, -1);
    }
    QVERIFY(!first->isChecked());
    // The request had gone out before the box was cleared and cannot be taken back, so one is
    // expected: the address for a recording, the purchase check for a broadcast.
    QTRY_COMPARE(m_world.requestsOf(clicked == "CBoxRecord" ? "getRbuIpAndPort" : "queryDetail").size(), 1);
    // Nothing marks the moment at which nothing happened, so the test gives a wrong start a fixed
    // time to show itself.
    QTest::qWait(500);  // the reply comes, and whatever it would start
    QVERIFY(first->isEnabled());
    QVERIFY(!window->hasCentreObject());
    QVERIFY(!first->isChecked());
    // A recording asks for the address right away, so its one request stays. A broadcast would ask
    // only after the purchase reply, which came too late, so there must be none.
    QCOMPARE(m_world.requestsOf("getRbuIpAndPort").size(), clicked == "CBoxRecord" ? 1 : 0);
    // The method name is not enough, as other services may use it too; only the course service
    // takes the live state.
    for (const FakeRequest &request : m_world.requestsOf("saveOrUpdate"))
        QVERIFY2(request.service != "course", "the live state went to the platform");
    QVERIFY(!notices.texts().contains("录播中心连接成功！"));
    QCOMPARE(m_centre->connectionCount(), 0);
}

void tst_ClassroomRecording::noPictureWhileBoardIsNotShown()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    NoticeRecorder notices;
    QSignalSpy pictures(m_centre.get(), &FakeRecordingCentre::livePictureArrived);
    QVERIFY(connectWith("CBoxByPass", notices));
    auto *board = window->findChild<QStackedWidget *>("SWidgetBoard");
    board->setCurrentWidget(window->findChild<QWidget *>("SWBPageTeaching"));
    const QString picture = g_strAppDataPath + "graffiti_temp/record_picture.jpg";
    // Removed first, so that finding the file later proves a new picture and not one left by an
    // earlier tick.
    QFile::remove(picture);
    pictures.clear();
    // Ticks by hand and not with record(), so the file can be looked for right after one tick with
    // the page known.
    window->slot_TRecord_timeout();
    QVERIFY(!QFile::exists(picture));
    board->setCurrentWidget(window->findChild<QWidget *>("SWBPageBoard"));
    window->slot_TRecord_timeout();
    QVERIFY(QFile::exists(picture));
    QVERIFY(pictures.count() > 0 || pictures.wait(5000));
}

// The platform names no address to watch: no QR to show, so the broadcast ends before it
// began and recording is free again.
void tst_ClassroomRecording::liveWithoutWatchAddressEndsQuietly()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    // The platform answers with success, so only the empty addresses can stop the broadcast.
    m_world.platform.addRoute("rms", "course", "saveOrUpdate", [](const QJsonObject &) {
        return FakePlatform::okReply(QJsonObject{{"onlineAddress", ""}, {"rtmp_server", ""}});
    });
    NoticeRecorder notices;
    box("CBoxByPass")->click();
    // The box is blocked while the platform is asked. Once it is free again the reply has been
    // handled, and the checks after it need no polling.
    QTRY_VERIFY(box("CBoxByPass")->isEnabled());
    QVERIFY(!box("CBoxByPass")->isChecked());
    QVERIFY(box("CBoxRecord")->isEnabled());
    QVERIFY(!window->hasCentreObject());
    QVERIFY(window->findChild<QWidget *>("WidgetOnlineAddress")->isHidden());
    QVERIFY(notices.texts().isEmpty());
    QCOMPARE(m_centre->connectionCount(), 0);
}

// The platform does not take the end of the broadcast: it goes on, box checked.
void tst_ClassroomRecording::failedLiveOffKeepsTheBroadcast()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    NoticeRecorder notices;
    QVERIFY(connectWith("CBoxByPass", notices));
    notices.clear();
    // Set only once the broadcast is on: going live and ending it use the same call, and an
    // earlier script would have refused the start.
    m_world.platform.script("rms", "course", "saveOrUpdate", FakeReply::json(FakePlatform::errorReply("直播服务繁忙")));
    box("CBoxByPass")->click();
    QTRY_COMPARE(notices.texts(), QStringList{"直播服务繁忙"});
    // The click itself unchecked the box, so it must have been checked again after the refusal.
    QVERIFY(box("CBoxByPass")->isChecked());
    QVERIFY(box("CBoxByPass")->isEnabled());
    QVERIFY(window->hasCentreObject());
    QVERIFY(box("CBoxRecord")->isChecked());
}

// The QQ button shares the watch address with the course's name and cover, and closes
// the popup.
void tst_ClassroomRecording::shareButtonOpensTheSharePage()
{
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    NoticeRecorder notices;
    QVERIFY(connectWith("CBoxByPass", notices));
    auto *popup = window->findChild<QWidget *>("WidgetOnlineAddress");
    // Shown by hand, so that finding it hidden at the end is the button's doing.
    popup->show();
    m_browser.opened.clear();
    window->findChild<QPushButton *>("PButtonShareQQ")->click();
    QCOMPARE(m_browser.opened.size(), 1);
    const QUrl page = m_browser.opened.first();
    QCOMPARE(page.host(), QStringLiteral("connect.qq.com"));
    QCOMPARE(page.path(), QStringLiteral("/widget/shareqq/index.html"));
    const QUrlQuery query(page);
    // The watch address has a query of its own and travels encoded inside the outer one; full
    // decoding gives it back as it was before.
    const QString watched = query.queryItemValue("url", QUrl::FullyDecoded);
    // The address may start with a port that changes from run to run, so only its end is compared.
    QVERIFY2(watched.endsWith("/live/kuvo_2001_3001?sharesource=qzone"), qPrintable(watched));
    QCOMPARE(query.queryItemValue("title", QUrl::FullyDecoded), QStringLiteral("初二数学提高班"));
    QCOMPARE(query.queryItemValue("summary", QUrl::FullyDecoded), QStringLiteral("名师在线直播课堂，快来一起学习吧！"));
    QVERIFY(popup->isHidden());
}

void tst_ClassroomRecording::stopOrLeaveAsksToKeepTheRecording_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("keepsRecording");  // "是"
    QTest::addColumn<QStringList>("asked");
    // The test records three seconds in each row, so 是 always ends in this notice and never in the
    // upload dialog.
    const QString shortRecording = "录像时长少于1分钟，不支持上传到云盘！";
    QTest::newRow("stop, 是") << "PButtonStartClass" << true << QStringList{"是否保存录像？", shortRecording};
    QTest::newRow("stop, 否") << "PButtonStartClass" << false << QStringList{"是否保存录像？", "您确定要停课吗？"};
    QTest::newRow("close, 是") << "PButtonClose" << true << QStringList{"是否保存录像？", shortRecording};
    QTest::newRow("close, 否") << "PButtonClose" << false << QStringList{"是否保存录像？", "您确定要退出教室吗？"};
}

// "是" ends the recording and keeps the class (and the window); "否" goes on to the stop
// or leave question, and its "确定" stops the class.
void tst_ClassroomRecording::stopOrLeaveAsksToKeepTheRecording()
{
    QFETCH(QString, button);
    QFETCH(bool, keepsRecording);
    QFETCH(QStringList, asked);
    DialogClassroom *window = teacherInClass();
    QVERIFY(window);
    NoticeRecorder notices;
    QVERIFY(connectWith("CBoxRecord", notices));
    record(3);
    notices.clear();
    notices.acceptConfirmations(keepsRecording);
    // The answer is switched between two questions. In the 否 rows the first is declined and the
    // second accepted; without the switch the second would be declined too and the class would go
    // on.
    connect(&notices, &NoticeRecorder::signal_box_closed, this, [&notices](const QString &text) {
        if (text == "是否保存录像？")
            notices.acceptConfirmations(true);  // "确定" to what follows
    });
    // Forgets the calls made while the class was set up, so a stop_class found later belongs to
    // this click.
    m_world.link()->clearCalls();
    window->findChild<QPushButton *>(button)->click();
    QTRY_COMPARE(notices.texts(), asked);
    if (keepsRecording) {
        QVERIFY(!box("CBoxRecord")->isChecked());
        QTRY_VERIFY(!window->hasCentreObject());
        // The class is still the teacher's; a stopped class leaves -1 here.
        QCOMPARE(g_nClassingUserId, int(kTeacher));
        QVERIFY(window->findChild<QPushButton *>("PButtonStartClass")->isChecked());
        QVERIFY(window->findChild<QPushButton *>("PButtonClose")->isEnabled());
        QVERIFY(m_world.requestsOf("stopClass").isEmpty());
        return;
    }
    // Expected for the close button as well: leaving the classroom in the middle of a class stops
    // it first.
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1001)"));
    QCOMPARE(m_world.requestsOf("stopClass").size(), 1);
}

// A member who loses the role stops the class without any question; the recording is
// finished and its file stays for the member.
void tst_ClassroomRecording::demotionKeepsTheFile()
{
    DialogClassroom *window = m_driver.openAs(kAssistant);
    QVERIFY(window);
    // The teacher has to be in the room, since the message that takes the role away is sent in the
    // teacher's name.
    m_driver.enterRoom({{kTeacher, 3}});
    m_driver.startOwnClass();
    showBoard();
    NoticeRecorder notices;
    QVERIFY(connectWith("CBoxRecord", notices));
    // Long enough to be offered for upload, so the missing question and the empty centre below are
    // due to the lost role and not to the one minute limit.
    record(61);
    notices.clear();
    // Addressed to 1003, the member running the class here, with N as its content. The window
    // answers by stopping that member's own class.
    m_driver.receive(kTeacher, R"({"typeId":"53","acceptUserId":"1003","content":"N","sendUserId":"1001"})");
    QTRY_VERIFY(m_world.link()->calls().contains("stop_class(1003)"));
    // The server's consent is played by hand after the stop request was seen; the hidden record
    // box is waited for after it.
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.stop_class_ack(0); });
    ClassroomDriver::settle();
    QTRY_VERIFY(box("CBoxRecord")->isHidden());
    QVERIFY(!box("CBoxRecord")->isChecked());
    QVERIFY(!notices.texts().contains("是否保存录像？"));
    QTRY_COMPARE(m_centre->connectionCount(), 0);
    // Nothing went to the centre, so the one local file checked next is the only copy of the
    // recording.
    QVERIFY(m_centre->storedRecordings().isEmpty());
    QTRY_COMPARE(recordingFiles().size(), 1);
    // Finished: it opens and holds the recording (pictures still queued when the object
    // went may be missing at its end).
    courseware::tape_reader reader;
    QVERIFY(reader.open(QFile::encodeName(recordingsFolder() + "/" + recordingFiles().first()).constData()));
    QVERIFY2(reader.duration() > 0, qPrintable(QString::number(reader.duration())));
}

KUVO_TEST_MAIN(tst_ClassroomRecording)
#include "tst_ClassroomRecording.moc"
