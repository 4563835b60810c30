/*
 * Buys a course through the purchase dialog and checks the visit record that follows the payment.
 * After paying, the dialog queries the course, reads the public address from a web page and sends
 * the visit; a row can make one of these steps fail through a scripted reply or a page address
 * that does not exist. The notices, the dialog's result, the mask signal and what the platform
 * received are then compared. The page address is kept in the global settings, so they must exist
 * before init runs and are written again for each row.
 */
#include "PaymentsWorld.h"
#include "SimCoursePurchase.h"

#include "core/LoginState.h"
#include "payments/DialogBuyCourse.h"

#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QDir>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

// Lets a whole scripted reply be a column of the data table, which stores its cells as QVariant.
Q_DECLARE_METATYPE(FakeReply)

namespace {

constexpr int kPricedCourse = 2002;   // 99 yuan in the seed; the teacher 1001 holds 500
constexpr const char *kSlowPagePath = "/slow/ip";
constexpr const char *kSlowPageAddress = "198.51.100.9";
// Long enough to look at the open dialog between the request for the page and its answer, and far
// below the 10 seconds allowed for the end.
constexpr int kSlowPageMs = 800;

} // namespace

// The record a balance purchase of a course leaves on the platform: the course's school,
// the public address from the outside page and the visit. Whatever fails on the way is
// said, and the paid purchase still ends the dialog as accepted.
class tst_PurchaseRecord : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void recordChain_data();
    void recordChain();
    void slowPageKeepsTheDialogOpen();

private:
    void setPage(const QString &path);

    PaymentsWorld m_world;
    std::unique_ptr<NoticeRecorder> m_notices;
};

// Creates the settings object once; setPage writes through it, so this has to come before the
// first init.
void tst_PurchaseRecord::initTestCase()
{
    QVERIFY(m_world.isReady());
    g_strAppDataPath = QDir::homePath() + "/AppData/Local/KuvoRuVuvuza/";
    g_pSettings = new QSettings(g_strAppDataPath + "config.ini", QSettings::IniFormat);
}

void tst_PurchaseRecord::init()
{
    m_world.platform.clearScripts();
    m_world.reset();
    // Puts the working page back before each row, because the setting outlives a row that pointed
    // it elsewhere.
    setPage(SimCoursePurchase::kIpPagePath);
    m_notices = std::make_unique<NoticeRecorder>();
}

void tst_PurchaseRecord::cleanup()
{
    m_notices.reset();
}

void tst_PurchaseRecord::setPage(const QString &path)
{
    g_pSettings->setValue("set/ipPageUrl", QStringLiteral("http://%1%2").arg(m_world.platform.hostAndPort(), path));
}

// The rows follow the chain in order. A failed course query stops it before a visit is sent. A
// failed record means that the visit was sent with its address but not stored. A page that cannot
// be reached stops nothing: the visit is stored with an empty address and no notice is added.
void tst_PurchaseRecord::recordChain_data()
{
    QTest::addColumn<QString>("failingStep");   // "course", "record", "page" or "" for none
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");        // after "支付成功！"
    QTest::addColumn<bool>("isRecorded");       // the visit reached the platform
    QTest::addColumn<QString>("address");
    QTest::newRow("recorded") << "" << FakeReply() << "" << true << SimCoursePurchase::kPublicAddress;
    QTest::newRow("course query without answer") << "course" << FakeReply::status(503) << "查询课程信息失败！"
                                                 << false << "";
    QTest::newRow("course query refused") << "course" << FakeReply::json(FakePlatform::errorReply("课程不存在"))
                                          << "课程不存在" << false << "";
    QTest::newRow("record without answer") << "record" << FakeReply::status(502) << "网络异常，请求失败！" << false
                                           << SimCoursePurchase::kPublicAddress;
    QTest::newRow("record refused") << "record" << FakeReply::json(FakePlatform::errorReply("统计服务维护中"))
                                    << "统计服务维护中" << false << SimCoursePurchase::kPublicAddress;
    QTest::newRow("page unreachable") << "page" << FakeReply() << "" << true << "";
}

void tst_PurchaseRecord::recordChain()
{
    QFETCH(QString, failingStep);
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    QFETCH(bool, isRecorded);
    QFETCH(QString, address);
    // The failure has to be in place before the dialog is made and paid. An empty step changes
    // nothing, so the chain runs through.
    if (failingStep == "course")
        m_world.platform.script("rms", "course", "findCourseinfoById", reply);
    else if (failingStep == "record")
        m_world.platform.script("mbs", "visitStatis", "saveVisit", reply);
    else if (failingStep == "page")
        setPage("/no/such/page");
    DialogBuyCourse dialog(m_world.course(kPricedCourse), 0);
    QSignalSpy finished(&dialog, &QDialog::finished);
    QSignalSpy mask(&dialog, &DialogBuyCourse::Signal_ColseShowMask);
    dialog.show();
    dialog.findChild<QPushButton *>("PButtonPay")->click();
    QVERIFY(finished.wait(10000));
    // The first argument of the finished signal is the dialog's result. It is accepted in every
    // row, since the payment itself went through.
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    // The success notice comes first and a failure is added after it, so a refused record gives
    // two texts in this order.
    QStringList notices{"支付成功！"};
    if (!notice.isEmpty())
        notices << notice;
    QCOMPARE(m_notices->texts(), notices);
    // Only a recorded visit lifts the mask on its own.
    QCOMPARE(mask.size(), isRecorded ? 1 : 0);
    // Visits are what the simulator stored, while the requests below are what it received. When
    // the record is refused, 1 request arrives and 0 visits are stored.
    QCOMPARE(m_world.services->coursePurchase()->visits().size(), isRecorded ? 1 : 0);
    const QList<QJsonObject> sent = m_world.requests("visitStatis", "saveVisit");
    QCOMPARE(sent.size(), failingStep == "course" ? 0 : 1);
    if (!sent.isEmpty())
        QCOMPARE(sent.first()["nvhFromAddress"].toString(), address);
}

// The record waits for the outside page, however long it takes; the dialog stays open
// until then and ends accepted with the page's address.
void tst_PurchaseRecord::slowPageKeepsTheDialogOpen()
{
    bool isPageAsked = false;
    m_world.platform.addGetRoute(kSlowPagePath, [&isPageAsked](const QUrlQuery &) {
        // Set as the request comes in, before the delayed answer leaves, so the test can tell that
        // the dialog is now waiting for the page.
        isPageAsked = true;
        // The address follows a space inside the div, but the value expected in the record has
        // none, so the text must be trimmed when it is read.
        const QByteArray page = QByteArray("<div id=\"ipadcode\" style=\"display:none\"> ") + kSlowPageAddress + "</div>";
        return FakeReply::raw(page, "text/html").delayed(kSlowPageMs);
    });
    // Replaces the page that init has just set, and comes before the dialog is made.
    setPage(kSlowPagePath);
    DialogBuyCourse dialog(m_world.course(kPricedCourse), 0);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.show();
    dialog.findChild<QPushButton *>("PButtonPay")->click();
    // From here the answer is still up to 800 ms away. The checks that follow need that gap: the
    // dialog is visible, has not finished and has sent no visit.
    QTRY_VERIFY_WITH_TIMEOUT(isPageAsked, 10000);
    QVERIFY(dialog.isVisible());
    QVERIFY(finished.isEmpty());
    QVERIFY(m_world.requests("visitStatis", "saveVisit").isEmpty());
    QVERIFY(finished.wait(10000));
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(m_world.requests("visitStatis", "saveVisit").size(), 1);
    // The address must be the one from the slow page, which shows that the record waited for the
    // answer and did not go out with an empty address.
    QCOMPARE(m_world.requests("visitStatis", "saveVisit").first()["nvhFromAddress"].toString(),
             QString(kSlowPageAddress));
}

KUVO_TEST_MAIN(tst_PurchaseRecord)
#include "tst_PurchaseRecord.moc"
