/*
 * Drives a FormCloudDisk by calling its click slot with nodes made here, then judges it by the
 * requests the fake platform recorded, the notices shown and the page on top of its stacked
 * widget. The clips are made once in initTestCase() and stored on the fake file host under a path
 * of the node's own. init() gives a test a fresh page, notice recorder and standing replies, while
 * the nodes and their rising ids run on through the whole test run. Those ids let requests() tell
 * a late bill of an earlier test from the present one's.
 */
#include "CloudDiskWorld.h"
#include "FakePicker.h"
#include "MediaClips.h"
#include "NoticeRecorder.h"

#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/ResourceNode.h"
#include "clouddisk/ResourceTree.h"
#include "core/LoginState.h"

#include "FakePlatform/FakeReply.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>

// The page opens, plays, bills and saves resources of the file host (the fake
// platform), with clips made by the ffmpeg tool.
class tst_FormCloudDiskPlayback : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void balanceGatesPlaying_data();
    void balanceGatesPlaying();
    void noOutputDeviceRefuses();
    void clipPlayedToItsEndIsBilledOnce();
    void replayIsBilledAgain();
    void classRecordingPlaysToItsEndTwice();
    void leavingMidPlayBillsTheSecondsReached();
    void pictureAfterVideoBillsTheVideoOnce();
    void savingAddsTheSuffix_data();
    void savingAddsTheSuffix();

private:
    ResourceNode *node(const QString &name, int type, const QString &stored, const QByteArray &bytes);
    void click(ResourceNode *node);
    QList<QJsonObject> requests(const QString &service, const QString &method) const;
    // The page changes within the click itself, so callers compare this right after click()
    // without waiting. The lookup goes by object names, which the form has to keep.
    bool isPlayerShown() const { return m_page->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName() == "pagePlayer"; }

    // Declared first and so destroyed last: the form and the recorder are gone before the fake
    // servers they work with.
    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<FormCloudDisk> m_page;
    FakePicker m_picker;
    MediaClips m_clips;
    QByteArray m_shortClip;
    QByteArray m_longClip;
    QByteArray m_recording;
    // One folder serves all rows of the saving test, which is why the rows choose different file
    // names.
    QTemporaryDir m_saved;
    // Held by pointer, so the addresses handed out by node() stay valid when the vector grows, and
    // kept to the end of the run because the page works with raw node pointers.
    std::vector<std::unique_ptr<ResourceNode>> m_nodes;
    // Counts on across tests and is not reset in init(). If the first test makes one node, 4011,
    // the second begins at 4012 and can treat anything below that as old.
    int m_nextNodeId = 4011;
    int m_firstNodeIdOfTest = 4011;
};

// Gives an empty array when the file cannot be opened; callers notice this through isEmpty() or a
// failing comparison.
static QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_FormCloudDiskPlayback::initTestCase()
{
    QVERIFY(m_picker.isInstalled());
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
    // The lengths matter to the tests: 1.2 seconds end quickly and are billed as 1 whole second,
    // while 8 seconds leave time to walk away in the middle.
    m_shortClip = readAll(m_clips.movie("short.mp4", "320x240", 1.2, true));
    m_longClip = readAll(m_clips.movie("long.mp4", "320x240", 8, true));
    QVERIFY(!m_shortClip.isEmpty() && !m_longClip.isEmpty());
    // A class recording as the recording centre stores it: 1900 x 800 (the board's
    // 1920 rounded down to hundreds), H.264 and Opus in MP4.
    m_recording = readAll(m_clips.make("recording.mp4", MediaClips::pictures("1900x800", 1.2)
                                                            + MediaClips::tone(48000, 1.2)
                                                            + QStringList{"-c:v", "libx264", "-preset", "ultrafast",
                                                                          "-pix_fmt", "yuv420p", "-c:a", "libopus"}));
    QVERIFY(!m_recording.isEmpty());
}

void tst_FormCloudDiskPlayback::init()
{
    m_world->reset();
    // Taken before the test makes its first node, so that node's id is the lowest one requests()
    // accepts.
    m_firstNodeIdOfTest = m_nextNodeId;
    // Undoes noOutputDeviceRefuses(), whose setting would otherwise last for the whole process and
    // stop later clips from playing.
    qunsetenv("DEVPROBE_AUDIO_OUTPUTS");
    // Well above the limit of 10 that balanceGatesPlaying() finds, so the balance does not get in
    // the way of other tests.
    g_dBalance = 50;
    m_notices = std::make_unique<NoticeRecorder>();
    m_page = std::make_unique<FormCloudDisk>();
    m_page->show();
    // Counting and billing are answered as the platform does; the balance comes from
    // the simulator's school.
    m_world->platform.script("fms", "fileResource", "updateOperateTimes",
                             FakeReply::json(FakePlatform::okReply(QJsonObject{{"watchCount", 3}, {"downCount", 2}})), -1);
    m_world->platform.script("aas", "organization", "chargingPoint", FakeReply::json(FakePlatform::okReply()), -1);
    // Drops whatever was asked up to here, so the tests can compare plain totals such as 1 and 2.
    m_world->platform.clearRequests();
}

void tst_FormCloudDiskPlayback::cleanup()
{
    // The page goes while its nodes and the fake platform still exist; the notices stay until the
    // next init() replaces them.
    m_page.reset();
}

ResourceNode *tst_FormCloudDiskPlayback::node(const QString &name, int type, const QString &stored,
                                                const QByteArray &bytes)
{
    auto made = std::make_unique<ResourceNode>();
    made->nfrId = m_nextNodeId++;
    made->nfrName = name;
    made->nfrType = type;
    if (!bytes.isEmpty())
        m_world->platform.storeFile(stored, bytes);
    made->playUrl = QStringLiteral("http://%1%2").arg(g_strFdfsServer, stored);
    m_nodes.push_back(std::move(made));
    return m_nodes.back().get();
}

void tst_FormCloudDiskPlayback::click(ResourceNode *clicked)
{
    // Called by name in the page's own thread, so the slot has run when this returns. A changed
    // slot name or argument type makes invokeMethod() return false; the check then leaves this
    // helper, not the calling test.
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "slot_file_name_clicked", Q_ARG(ResourceNode *, clicked)));
}

QList<QJsonObject> tst_FormCloudDiskPlayback::requests(const QString &service, const QString &method) const
{
    QList<QJsonObject> found;
    // A bill or count of an earlier test's node can arrive late (a clip on the dummy
    // sound device may end before its page goes); it is not this test's.
    for (const FakeRequest &request : m_world->platform.requests()) {
        // Ids travel as strings. With a first id of 4012, a bill for "4011" is dropped and one for
        // "4012" kept. Requests without an nfrId, such as the balance query, pass. An id sent as a
        // JSON number would read as an empty string, become 0 and be dropped.
        const bool earlierNode = request.params.contains("nfrId")
                                 && request.params.value("nfrId").toString().toInt() < m_firstNodeIdOfTest;
        if (request.service == service && request.method == method && !earlierNode)
            found << request.params;
    }
    return found;
}

void tst_FormCloudDiskPlayback::balanceGatesPlaying_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<bool>("plays");
    // The two rows sit on both sides of the limit: exactly 10 is refused, so the balance has to be
    // greater than 10.
    QTest::newRow("10.00 yuan") << 10.0 << false;
    QTest::newRow("10.01 yuan") << 10.01 << true;
}

void tst_FormCloudDiskPlayback::balanceGatesPlaying()
{
    QFETCH(double, balance);
    QFETCH(bool, plays);
    g_dBalance = balance;
    click(node("clip.mp4", ResourceVideo, "/clips/a.mp4", m_longClip));
    QCOMPARE(isPlayerShown(), plays);
    if (!plays) {
        QTRY_COMPARE(m_notices->last(), QString("用户余额不足！"));
        // A request that should not come cannot be waited for; this pause gives a wrong count time
        // to arrive before the list is checked.
        QTest::qWait(100);
        QVERIFY(requests("fileResource", "updateOperateTimes").isEmpty());
        return;
    }
    QTRY_COMPARE(requests("fileResource", "updateOperateTimes").size(), 1);
    // Opening a resource is counted with flag 1; saving a file, tested below, uses flag 2.
    QCOMPARE(requests("fileResource", "updateOperateTimes").first().value("flag").toString(), QString("1"));
}

void tst_FormCloudDiskPlayback::noOutputDeviceRefuses()
{
    qputenv("DEVPROBE_AUDIO_OUTPUTS", "");
    // The balance is 50 here, so the refusal comes from the missing device and not from the money.
    click(node("clip.mp3", ResourceAudio, "/clips/b.mp4", m_longClip));
    QTRY_COMPARE(m_notices->last(), QString("未检测到音频输出设备！"));
    QVERIFY(!isPlayerShown());
}

void tst_FormCloudDiskPlayback::clipPlayedToItsEndIsBilledOnce()
{
    ResourceNode *clip = node("short.mp4", ResourceVideo, "/clips/short.mp4", m_shortClip);
    click(clip);
    QVERIFY(isPlayerShown());
    QTRY_COMPARE_WITH_TIMEOUT(requests("organization", "chargingPoint").size(), 1, 15000);
    const QJsonObject bill = requests("organization", "chargingPoint").first();
    QCOMPARE(bill.value("nfrId").toString(), QString::number(clip->nfrId));
    QCOMPARE(bill.value("seconds").toString(), QString("1"));
    // The clip has been billed at its end, so leaving the player must not bill it a second time.
    // After the pause the total is still 1, and the bill has led to one new balance query.
    m_page->findChild<QPushButton *>("pushButtonReturn")->click();
    QTest::qWait(200);
    QCOMPARE(requests("organization", "chargingPoint").size(), 1);
    QTRY_COMPARE(requests("organization", "queryDetailByUiId").size(), 1);
}

// The player's own button plays the clip again after its end; the page hears only the
// second end.
void tst_FormCloudDiskPlayback::replayIsBilledAgain()
{
    ResourceNode *clip = node("short.mp4", ResourceVideo, "/clips/short-again.mp4", m_shortClip);
    click(clip);
    QTRY_COMPARE_WITH_TIMEOUT(requests("organization", "chargingPoint").size(), 1, 15000);
    m_page->findChild<QPushButton *>("pushButtonControl")->click();
    QTRY_COMPARE_WITH_TIMEOUT(requests("organization", "chargingPoint").size(), 2, 15000);
    // Both bills say 1 second: the second play is measured from its own start and not added to the
    // first, which would give 2.
    for (const QJsonObject &bill : requests("organization", "chargingPoint")) {
        QCOMPARE(bill.value("nfrId").toString(), QString::number(clip->nfrId));
        QCOMPARE(bill.value("seconds").toString(), QString("1"));
    }
}

// Every picture of a recording is converted at its own width, 1900: played to its end
// and once more, its pictures reach the screen and nothing is written past them.
void tst_FormCloudDiskPlayback::classRecordingPlaysToItsEndTwice()
{
    ResourceNode *recording = node("1_1700000000", ResourceVideo, "/recordings/1/1.mp4", m_recording);
    click(recording);
    auto *render = m_page->findChild<QLabel *>("labelRender");
    // The bill marks the end of the clip, so by now its pictures should have reached the label.
    QTRY_COMPARE_WITH_TIMEOUT(requests("organization", "chargingPoint").size(), 1, 15000);
    QVERIFY(!render->pixmap(Qt::ReturnByValue).isNull());
    // Without clearing, the picture left by the first play would satisfy the check after the
    // second.
    render->clear();
    m_page->findChild<QPushButton *>("pushButtonControl")->click();
    QTRY_COMPARE_WITH_TIMEOUT(requests("organization", "chargingPoint").size(), 2, 15000);
    QVERIFY(!render->pixmap(Qt::ReturnByValue).isNull());
    QCOMPARE(render->pixmap(Qt::ReturnByValue).size(), render->size());
}

void tst_FormCloudDiskPlayback::leavingMidPlayBillsTheSecondsReached()
{
    click(node("long.mp4", ResourceVideo, "/clips/long.mp4", m_longClip));
    // Leaves at about 2.5 of 8 seconds, so the clip is normally still running when the button is
    // pressed.
    QTest::qWait(2500);
    m_page->findChild<QPushButton *>("pushButtonReturn")->click();
    QVERIFY(!isPlayerShown());
    QTRY_COMPARE(requests("organization", "chargingPoint").size(), 1);
    const int seconds = requests("organization", "chargingPoint").first().value("seconds").toString().toInt();
    // On the dummy sound device the clip may run ahead; either way it is billed once.
    QVERIFY2(seconds >= 1 && seconds <= 8, qPrintable(QString::number(seconds)));
    QTest::qWait(300);
    QCOMPARE(requests("organization", "chargingPoint").size(), 1);
}

void tst_FormCloudDiskPlayback::pictureAfterVideoBillsTheVideoOnce()
{
    click(node("long.mp4", ResourceVideo, "/clips/long2.mp4", m_longClip));
    QTest::qWait(2500);
    // Opening another resource ends the running clip and bills it. The return that follows closes
    // the picture and must not bill the clip again. The picture has no bytes on the host, which
    // does not matter as the test looks at bills alone.
    click(node("photo.png", ResourcePicture, "/pictures/p.png", QByteArray()));
    QTRY_COMPARE(requests("organization", "chargingPoint").size(), 1);
    m_page->findChild<QPushButton *>("pushButtonReturn")->click();
    QTest::qWait(300);
    QCOMPARE(requests("organization", "chargingPoint").size(), 1);
}

void tst_FormCloudDiskPlayback::savingAddsTheSuffix_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<bool>("isStored");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QString>("notice");
    // An empty `written` means that no file is expected. In the last row the download works, but
    // the folder "missing" does not exist under the temporary one, so writing fails.
    QTest::newRow("no suffix chosen") << "a" << true << "a.pdf" << "文件下载成功!";
    QTest::newRow("suffix chosen") << "b.pdf" << true << "b.pdf" << "文件下载成功!";
    QTest::newRow("download fails") << "c" << false << "" << "文件下载失败！";
    QTest::newRow("folder missing") << "missing/d" << true << "" << "文件保存失败！";
}

void tst_FormCloudDiskPlayback::savingAddsTheSuffix()
{
    QFETCH(QString, chosen);
    QFETCH(bool, isStored);
    QFETCH(QString, written);
    QFETCH(QString, notice);
    const QByteArray bytes("%PDF-1.4 saved");
    FakePicker::answer(m_saved.filePath(chosen));
    // The chosen name is part of the stored path, so the failing row "c" cannot be served the
    // bytes another row stored.
    click(node("讲义.pdf", ResourcePdf, "/docs/" + chosen + "/讲义.pdf", isStored ? bytes : QByteArray()));
    QTRY_COMPARE_WITH_TIMEOUT(m_notices->last(), notice, 8000);
    if (!written.isEmpty())
        QCOMPARE(readAll(m_saved.filePath(written)), bytes);
    // Expected in all four rows: the save is counted even when the download or the writing fails.
    QTRY_COMPARE(requests("fileResource", "updateOperateTimes").size(), 1);
    QCOMPARE(requests("fileResource", "updateOperateTimes").first().value("flag").toString(), QString("2"));
}

// The .moc include has to follow because a class with Q_OBJECT is defined in this source file and
// not in a header.
KUVO_TEST_MAIN(tst_FormCloudDiskPlayback)
#include "tst_FormCloudDiskPlayback.moc"
