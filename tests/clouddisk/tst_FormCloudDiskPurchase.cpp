/*
 * Opens nodes on a teacher's sale list as another user and checks three things: when the buy
 * dialog appears, whose balance lets a clip play, and what a failed count or bill leaves behind.
 * Most tests begin with showSaleList(), which answers the balance query, loads the list and then
 * uses a free marker picture to make sure earlier requests have arrived. Expected dialogs are
 * closed by a ModalCloser set up before the click, because the click does not return while a modal
 * dialog is open. Standing replies come from routes set in init(); a test replaces one with a
 * script, which cleanup() removes.
 */
#include "CloudDiskWorld.h"
#include "MediaClips.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"

#include "clouddisk/DialogBuyResource.h"
#include "clouddisk/FormCloudDisk.h"
#include "clouddisk/ResourceNode.h"
#include "core/LoginState.h"

#include "FakePlatform/FakeReply.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>

// Lets a FakeReply be a column of a test table and be fetched from it; it has to stand at global
// scope, before the first use.
Q_DECLARE_METATYPE(FakeReply)

namespace {

constexpr int kTeacher = 1001;   // sells on the disk
constexpr int kStudent = 1002;   // the user who looks at the teacher's sale list
// An upper bound, not a pause: the waiting macros go on as soon as their condition holds. It has
// to cover a short clip played to its end and the preview of a long one.
constexpr int kStepMs = 15000;

} // namespace

// What the page asks before it opens a resource of another user's sale list (a purchase
// on click, or after the free preview of a clip), whose balance gates playing there,
// and how it takes failed or refused count and billing replies. The user is the student
// 1002 looking at the teacher 1001's list, against the simulator's disk.
class tst_FormCloudDiskPurchase : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void purchaseGateOnClick_data();
    void purchaseGateOnClick();
    void purchaseGateAfterPreview_data();
    void purchaseGateAfterPreview();
    void ownerBalanceGatesPlaying_data();
    void ownerBalanceGatesPlaying();
    void countReply_data();
    void countReply();
    void failedBillingAsksNoBalance_data();
    void failedBillingAsksNoBalance();

private:
    ResourceNode *node(const QString &name, int type, double price, const QByteArray &bytes = QByteArray());
    // The teacher's sale list as the student sees it, the teacher's balance answered
    // with `ownerBalance` yuan.
    void showSaleList(const QString &ownerBalance);
    void click(ResourceNode *clicked);
    bool isPlayerShown() const;
    QList<QJsonObject> requests(const QString &service, const QString &method) const;
    // Clicks a free picture and waits for its count: requests of what came before it
    // have arrived by then.
    void waitForMarkerCount();

    std::unique_ptr<CloudDiskWorld> m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
    std::unique_ptr<FormCloudDisk> m_page;
    MediaClips m_clips;
    QByteArray m_shortClip;
    QByteArray m_longClip;
    // Pointers keep the node addresses valid while the vector grows, and the nodes outlive the
    // page that cleanup() destroys.
    std::vector<std::unique_ptr<ResourceNode>> m_nodes;
    // Not reset between tests, so an id belongs to one node of the whole run, and a late request
    // of an earlier clip can be told apart by its id.
    int m_nextNodeId = 5011;
};

void tst_FormCloudDiskPurchase::initTestCase()
{
    m_world = std::make_unique<CloudDiskWorld>();
    QVERIFY(m_world->isReady());
    QFile shortClip(m_clips.movie("short.mp4", "320x240", 1.2, true));
    QFile longClip(m_clips.movie("long.mp4", "320x240", 8, true));
    QVERIFY(shortClip.open(QIODevice::ReadOnly) && longClip.open(QIODevice::ReadOnly));
    m_shortClip = shortClip.readAll();
    m_longClip = longClip.readAll();
}

void tst_FormCloudDiskPurchase::init()
{
    m_world->reset();
    qunsetenv("DEVPROBE_AUDIO_OUTPUTS");
    // Set before the page is built. The own-disk row changes it to the teacher, so it has to be
    // set again for the next test.
    g_nUserId = kStudent;
    g_dBalance = 50;
    // The nodes of these tests are made here, not on the simulator's disk: their counts
    // and bills are answered as the platform answers its own.
    m_world->platform.addRoute("fms", "fileResource", "updateOperateTimes", [](const QJsonObject &) {
        return FakePlatform::okReply(QJsonObject{{"watchCount", 3}, {"downCount", 2}});
    });
    m_world->platform.addRoute("aas", "organization", "chargingPoint",
                               [](const QJsonObject &) { return FakePlatform::okReply(); });
    m_notices = std::make_unique<NoticeRecorder>();
    m_page = std::make_unique<FormCloudDisk>();
    m_page->show();
}

void tst_FormCloudDiskPurchase::cleanup()
{
    // The page goes first, while the recorder and the replies it depends on are still there.
    m_page.reset();
    m_notices.reset();
    // A scripted failure that was not used up would otherwise answer a request of the next test.
    m_world->platform.clearScripts();
    g_nUserId = kTeacher;
}

ResourceNode *tst_FormCloudDiskPurchase::node(const QString &name, int type, double price, const QByteArray &bytes)
{
    auto made = std::make_unique<ResourceNode>();
    made->nfrId = m_nextNodeId++;
    made->nfrName = name;
    made->nfrType = type;
    made->nfrPrice = price;
    // The id in the path keeps nodes of the same name apart: a first node called "marker.png" lies
    // at "/sale/5011/marker.png", the next one of that name at another path.
    const QString stored = QStringLiteral("/sale/%1/%2").arg(made->nfrId).arg(name);
    if (!bytes.isEmpty())
        m_world->platform.storeFile(stored, bytes);
    made->playUrl = QStringLiteral("http://%1%2").arg(g_strFdfsServer, stored);
    m_nodes.push_back(std::move(made));
    return m_nodes.back().get();
}

// Meant to be called once in a test, before its own clicks: it waits for a total of exactly one
// balance query, and a second call would make two.
void tst_FormCloudDiskPurchase::showSaleList(const QString &ownerBalance)
{
    // Scripted before loadList(), which sends the query. The key is spelt `blance` in the reply,
    // and the balance is text, such as "10.01".
    m_world->platform.script("aas", "organization", "queryDetailByUiId",
                             FakeReply::json(FakePlatform::okReply(QJsonObject{{"blance", ownerBalance}})));
    m_page->loadList(FormCloudDisk::TeacherCarriage, kTeacher, false);
    QTRY_COMPARE(requests("organization", "queryDetailByUiId").size(), 1);
    QCOMPARE(requests("organization", "queryDetailByUiId").first().value("uiId").toString(), QString("1001"));
    QTRY_VERIFY(m_page->currentFolder() && m_page->currentFolder()->isLoaded());
    // Adds one count to the record and closes the player again, so the caller starts from the
    // list. Tests that look at counts have to allow for the marker's.
    waitForMarkerCount();
}

void tst_FormCloudDiskPurchase::click(ResourceNode *clicked)
{
    QVERIFY(QMetaObject::invokeMethod(m_page.get(), "slot_file_name_clicked", Q_ARG(ResourceNode *, clicked)));
}

bool tst_FormCloudDiskPurchase::isPlayerShown() const
{
    return m_page->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName() == "pagePlayer";
}

// Returns requests of all nodes, including markers and clips of earlier tests; callers compare ids
// or take a total beforehand.
QList<QJsonObject> tst_FormCloudDiskPurchase::requests(const QString &service, const QString &method) const
{
    QList<QJsonObject> found;
    for (const FakeRequest &request : m_world->platform.requests()) {
        if (request.service == service && request.method == method)
            found << request.params;
    }
    return found;
}

void tst_FormCloudDiskPurchase::waitForMarkerCount()
{
    // Price 0, so no buy dialog can hold up the click. A new node is made on each call, so an
    // older marker's count cannot end the wait.
    ResourceNode *marker = node("marker.png", ResourcePicture, 0);
    click(marker);
    const auto isCounted = [this, marker] {
        for (const QJsonObject &count : requests("fileResource", "updateOperateTimes")) {
            if (count.value("nfrId").toString() == QString::number(marker->nfrId))
                return true;
        }
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(isCounted(), kStepMs);
    // Opening the marker has shown the player; without this return isPlayerShown() would be true
    // for the wrong reason in the checks that follow.
    m_page->findChild<QPushButton *>("pushButtonReturn")->click();
}

void tst_FormCloudDiskPurchase::purchaseGateOnClick_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("isBought");
    QTest::addColumn<bool>("isOwnList");
    QTest::addColumn<int>("answer");       // the buy dialog's result; -1: no dialog expected
    QTest::addColumn<bool>("opens");
    // This row meets all conditions for the dialog: a price, not bought, another user's list, and
    // neither audio nor video. Apart from the closed dialog, the rows below each change one of
    // them and expect no dialog.
    QTest::newRow("priced picture, bought in the dialog") << int(ResourcePicture) << 3.5 << false << false
                                                          << int(QDialog::Accepted) << true;
    QTest::newRow("priced picture, dialog closed") << int(ResourcePicture) << 3.5 << false << false
                                                   << int(QDialog::Rejected) << false;
    QTest::newRow("free picture") << int(ResourcePicture) << 0.0 << false << false << -1 << true;
    QTest::newRow("picture bought before") << int(ResourcePicture) << 3.5 << true << false << -1 << true;
    QTest::newRow("priced picture of the own disk") << int(ResourcePicture) << 3.5 << false << true << -1 << true;
    // Audio and video are offered after their preview instead.
    QTest::newRow("priced video") << int(ResourceVideo) << 3.5 << false << false << -1 << true;
}

void tst_FormCloudDiskPurchase::purchaseGateOnClick()
{
    QFETCH(int, type);
    QFETCH(double, price);
    QFETCH(bool, isBought);
    QFETCH(bool, isOwnList);
    QFETCH(int, answer);
    QFETCH(bool, opens);
    if (isOwnList) {
        // The user changes before the list is asked for, so the page sees the disk as the user's
        // own.
        g_nUserId = kTeacher;
        m_page->showList(FormCloudDisk::MyDisk, false);
        QTRY_VERIFY(m_page->currentFolder() && m_page->currentFolder()->isLoaded());
    } else {
        showSaleList("100");
    }
    // The video gets real bytes because it has to play; for pictures the page change and the count
    // are enough.
    ResourceNode *clicked = node("资料", type, price, type == ResourceVideo ? m_longClip : QByteArray());
    clicked->bought = isBought;
    QSignalSpy masks(m_page.get(), &FormCloudDisk::Signal_ShowMask);
    bool isAsked = false;
    // The pointer turns null if the closer has already gone, and deleting null does nothing. If no
    // dialog came, the delete after the click ends a closer that is still waiting, whose function
    // refers to local variables of this test.
    QPointer<ModalCloser> closer = ModalCloser::whenShown([&](QWidget *modal) {
        auto *dialog = qobject_cast<DialogBuyResource *>(modal);
        QVERIFY(dialog);
        isAsked = true;
        dialog->done(answer);
    });
    // The marker has been counted already. On the sale list this starts at 1 and a successful open
    // makes it 2, so a fixed total would not fit both kinds of list.
    const int counted = requests("fileResource", "updateOperateTimes").size();
    click(clicked);
    delete closer;
    // Rejected is 0 and Accepted is 1, so both mean a dialog, while -1 means none. The mask signal
    // is expected twice around a dialog and not at all without one.
    QCOMPARE(isAsked, answer >= 0);
    QCOMPARE(masks.size(), isAsked ? 2 : 0);
    QCOMPARE(isPlayerShown(), opens);
    // Accepting marks the node as bought; closing the dialog leaves it as it was. A node bought
    // before stays bought with an answer of -1.
    QCOMPARE(clicked->bought, isBought || answer == QDialog::Accepted);
    if (opens) {
        QTRY_COMPARE(requests("fileResource", "updateOperateTimes").size(), counted + 1);
        QCOMPARE(requests("fileResource", "updateOperateTimes").last().value("nfrId").toString(),
                 QString::number(clicked->nfrId));
        return;
    }
    // Had the refused click sent a count, it would be in the record once the marker's has arrived,
    // so the absence can be checked without a blind pause.
    waitForMarkerCount();
    for (const QJsonObject &count : requests("fileResource", "updateOperateTimes"))
        QVERIFY(count.value("nfrId").toString() != QString::number(clicked->nfrId));
}

void tst_FormCloudDiskPurchase::purchaseGateAfterPreview_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("playsOn");
    QTest::newRow("bought after the preview") << int(QDialog::Accepted) << true;
    QTest::newRow("not bought: back to the list") << int(QDialog::Rejected) << false;
}

// The eight-second clip stops for the purchase at its fourth second.
void tst_FormCloudDiskPurchase::purchaseGateAfterPreview()
{
    QFETCH(int, answer);
    QFETCH(bool, playsOn);
    showSaleList("100");
    ResourceNode *clip = node("课程片段.mp4", ResourceVideo, 6, m_longClip);
    bool isAsked = false;
    bool wasPlayerShown = false;
    // Given the long limit because the dialog comes out of the playback, seconds after the click,
    // and not from the click itself.
    new ModalCloser(
        [&](QWidget *modal) {
            auto *dialog = qobject_cast<DialogBuyResource *>(modal);
            QVERIFY(dialog);
            isAsked = true;
            // Read before done(), since a refusal takes the page back to the list and the state
            // during the question would be lost.
            wasPlayerShown = isPlayerShown();
            dialog->done(answer);
        },
        kStepMs);
    click(clip);
    // The clip has a price of 6 and is not bought, yet it starts at once: the question comes after
    // the preview.
    QVERIFY(isPlayerShown());
    QTRY_VERIFY_WITH_TIMEOUT(isAsked, kStepMs);
    QVERIFY(wasPlayerShown);
    // Compared without waiting. This relies on the dialog's modal loop having returned to the
    // page, and the page having acted on the answer, before the wait above sees isAsked.
    QCOMPARE(clip->bought, playsOn);
    QCOMPARE(isPlayerShown(), playsOn);
    if (!playsOn) {
        // Leaving the player bills the seconds reached, the preview's four. (A bill of
        // an earlier test's clip may still arrive: only this clip's counts.)
        const auto bills = [this, clip] {
            QList<QJsonObject> found;
            for (const QJsonObject &bill : requests("organization", "chargingPoint")) {
                if (bill.value("nfrId").toString() == QString::number(clip->nfrId))
                    found << bill;
            }
            return found;
        };
        QTRY_COMPARE(bills().size(), 1);
        QVERIFY(bills().first().value("seconds").toString().toInt() >= 1);
    }
}

void tst_FormCloudDiskPurchase::ownerBalanceGatesPlaying_data()
{
    QTest::addColumn<QString>("ownerBalance");
    QTest::addColumn<double>("ownBalance");
    QTest::addColumn<bool>("plays");
    // The two balances lie on opposite sides of the limit of 10, so a page that looked at the
    // wrong one would give the opposite result in both rows.
    QTest::newRow("owner poor, user rich") << "10" << 50.0 << false;
    QTest::newRow("owner rich, user poor") << "10.01" << 1.0 << true;
}

// Another user's clip plays on that user's balance, not the user's own.
void tst_FormCloudDiskPurchase::ownerBalanceGatesPlaying()
{
    QFETCH(QString, ownerBalance);
    QFETCH(double, ownBalance);
    QFETCH(bool, plays);
    g_dBalance = ownBalance;
    showSaleList(ownerBalance);
    // Free, so the notices and the player depend on the balance alone and no purchase question can
    // come in between.
    ResourceNode *clip = node("免费片段.mp4", ResourceVideo, 0, m_longClip);
    click(clip);
    QCOMPARE(isPlayerShown(), plays);
    QCOMPARE(m_notices->texts(), plays ? QStringList() : QStringList{"用户余额不足！"});
}

void tst_FormCloudDiskPurchase::countReply_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");   // empty: counted
    QTest::newRow("counted") << FakeReply::json(FakePlatform::okReply(QJsonObject{{"watchCount", 8}, {"downCount", 6}}))
                             << "";
    // Without an answer the page shows its general network text; a refusal shows the platform's
    // own message.
    QTest::newRow("no answer") << FakeReply::status(502) << "网络异常，请求失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("资源已下架")) << "资源已下架";
}

// The platform's counts go to the node; the shown label keeps its value.
void tst_FormCloudDiskPurchase::countReply()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    showSaleList("100");
    ResourceNode *picture = node("板书.png", ResourcePicture, 0);
    picture->watchCount = 2;
    picture->downCount = 1;
    // Scripted after showSaleList(), whose marker click also sends a count and would otherwise
    // receive this reply.
    m_world->platform.script("fms", "fileResource", "updateOperateTimes", reply);
    click(picture);
    // The marker's count is in the list already, so last() has an element to read; the wait is for
    // this picture's count to follow it.
    QTRY_COMPARE(requests("fileResource", "updateOperateTimes").last().value("nfrId").toString(),
                 QString::number(picture->nfrId));
    QCOMPARE(requests("fileResource", "updateOperateTimes").last().value("flag").toString(), QString("1"));
    if (notice.isEmpty()) {
        // Waiting for one value is enough, since both counts come from the same reply: 2 becomes 8
        // and 1 becomes 6. After a failure both keep their old values.
        QTRY_COMPARE(picture->watchCount, 8);
        QCOMPARE(picture->downCount, 6);
    } else {
        QTRY_COMPARE(m_notices->texts(), QStringList{notice});
        QCOMPARE(picture->watchCount, 2);
        QCOMPARE(picture->downCount, 1);
    }
    // 2 is the count the node had when it was opened, and it stays on the label even in the row
    // where the node itself moves on to 8.
    QCOMPARE(m_page->findChild<QLabel *>("labelViewCount")->text(), QString("2"));
}

void tst_FormCloudDiskPurchase::failedBillingAsksNoBalance_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");
    QTest::newRow("no answer") << FakeReply::status(503) << "网络异常，获取用户列表失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("计费失败")) << "计费失败";
}

// A clip played to its end is billed; a failed bill is shown and the balance is not
// asked again.
void tst_FormCloudDiskPurchase::failedBillingAsksNoBalance()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    showSaleList("100");
    m_world->platform.script("aas", "organization", "chargingPoint", reply);
    // Already 1 from showSaleList(). The check at the end compares with this number, so a query
    // sent after the failed bill would show as one more.
    const int asked = requests("organization", "queryDetailByUiId").size();
    // Free and short, so it runs to its end without a purchase question and the bill follows from
    // the end of the clip.
    click(node("短片.mp4", ResourceVideo, 0, m_shortClip));
    QVERIFY(isPlayerShown());
    QTRY_COMPARE_WITH_TIMEOUT(m_notices->texts(), QStringList{notice}, kStepMs);
    QCOMPARE(requests("organization", "chargingPoint").size(), 1);
    m_page->findChild<QPushButton *>("pushButtonReturn")->click();
    // Gives a balance query wrongly sent after the bill or on leaving the time to arrive before
    // the totals are compared.
    waitForMarkerCount();
    QCOMPARE(requests("organization", "queryDetailByUiId").size(), asked);
}

// The class is defined in this source file, so its moc output has to be included after it.
KUVO_TEST_MAIN(tst_FormCloudDiskPurchase)
#include "tst_FormCloudDiskPurchase.moc"
