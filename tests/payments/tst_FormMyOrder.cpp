#include "PaymentsWorld.h"

#include "core/LoginState.h"
#include "payments/FormMyOrder.h"
#include "payments/MyOrderItem.h"
#include "payments/OrderInfo.h"

#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>

// The orders page over the simulator's orders or a scripted list: the split into
// completed and open orders, the pager, deletion and paying an open order.
class tst_FormMyOrder : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void ordersSplitIntoTheTwoLists_data();
    void ordersSplitIntoTheTwoLists();
    void seventeenOpenOrdersMakeThreePages();
    void lastPageOfNinetyFiveAndBack();
    void pageElevenMovesTheBarToItsBlock();
    void noOrdersShowThePlaceholder();
    void deletionLeavesTheListOnlyWhenConfirmed_data();
    void deletionLeavesTheListOnlyWhenConfirmed();
    void openOrderPaidByBalanceMovesToTheCompletedOrders();

private:
    void answerWith(int done, int undone);
    void query();
    QStringList visibleNumbers() const;
    QString checkedNumber() const;
    int rows(const char *list) const { return m_page->findChild<QListWidget *>(list)->count(); }
    void click(const char *name) { m_page->findChild<QPushButton *>(name)->click(); }
    QString stackPage() const { return m_page->findChild<QStackedWidget *>("stackedWidget")->currentWidget()->objectName(); }

    PaymentsWorld m_world;
    std::unique_ptr<FormMyOrder> m_page;
    std::unique_ptr<NoticeRecorder> m_notices;
};

static QJsonObject orderRow(int noId, int payStatus, int status)
{
    return QJsonObject{{"noId", noId}, {"noType", 1}, {"noOrderid", QStringLiteral("N%1").arg(noId)},
                       {"noPayStatus", payStatus}, {"noStatus", status}, {"noGoodsName", "课程"},
                       {"noGoodsId", 7}, {"noMoney", 12.5}, {"createTime", "2019-03-01 08:05:09"}};
}

void tst_FormMyOrder::initTestCase()
{
    QVERIFY(m_world.isReady());
}

void tst_FormMyOrder::init()
{
    m_world.reset();
    m_page = std::make_unique<FormMyOrder>();
    m_page->show();
    m_notices = std::make_unique<NoticeRecorder>();
}

void tst_FormMyOrder::cleanup()
{
    m_page.reset();
    m_notices.reset();
}

void tst_FormMyOrder::answerWith(int done, int undone)
{
    QJsonArray rows;
    for (int i = 0; i < done; ++i)
        rows.append(orderRow(1000 + i, 1, 1));
    for (int i = 0; i < undone; ++i)
        rows.append(orderRow(5000 + i, 0, 0));
    m_world.platform.script("mbs", "orders", "queryList",
                            FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", rows}})));
}

void tst_FormMyOrder::query()
{
    const int before = m_world.requests("orders", "queryList").size();
    m_page->slot_showMyOrder();
    QTRY_COMPARE(m_world.requests("orders", "queryList").size(), before + 1);
    QTest::qWait(100);
}

QStringList tst_FormMyOrder::visibleNumbers() const
{
    QStringList numbers;
    for (int i = 1; i <= 10; ++i) {
        auto *button = m_page->findChild<QPushButton *>(QStringLiteral("pushButton_%1page").arg(i));
        if (button->isVisibleTo(m_page.get()))
            numbers << button->text();
    }
    return numbers;
}

QString tst_FormMyOrder::checkedNumber() const
{
    for (int i = 1; i <= 10; ++i) {
        auto *button = m_page->findChild<QPushButton *>(QStringLiteral("pushButton_%1page").arg(i));
        if (button->isChecked())
            return button->text();
    }
    return QString();
}

void tst_FormMyOrder::ordersSplitIntoTheTwoLists_data()
{
    QTest::addColumn<int>("payStatus");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("list");
    QTest::newRow("unpaid") << 0 << 0 << "undone";
    QTest::newRow("unpaid whatever its state") << 0 << 1 << "undone";
    QTest::newRow("paid and completed") << 1 << 1 << "done";
    QTest::newRow("paid by another code") << 2 << 1 << "done";
    QTest::newRow("paid, not completed") << 1 << 0 << "neither";
}

void tst_FormMyOrder::ordersSplitIntoTheTwoLists()
{
    QFETCH(int, payStatus);
    QFETCH(int, status);
    QFETCH(QString, list);
    QList<OrderInfo> done{OrderInfo()};
    QList<OrderInfo> undone;
    OrderInfo::split(QJsonArray{orderRow(9, payStatus, status)}, &done, &undone);
    QCOMPARE(list == "done" ? done.size() : list == "undone" ? undone.size() : done.size() + undone.size(),
             list == "neither" ? 0 : 1);
    const QList<OrderInfo> &kept = list == "done" ? done : undone;
    if (list != "neither") {
        QCOMPARE(kept.first().noId, 9);
        QCOMPARE(kept.first().createTime, QDateTime(QDate(2019, 3, 1), QTime(8, 5, 9)));
    }
}

void tst_FormMyOrder::seventeenOpenOrdersMakeThreePages()
{
    click("pushButtonUndoneOrder");
    answerWith(0, 17);
    query();
    QCOMPARE(stackPage(), QStringLiteral("pageUndoneOrder"));
    QCOMPARE(visibleNumbers(), (QStringList{"1", "2", "3"}));
    QCOMPARE(m_page->findChild<QLabel *>("labelPageCount")->text(), QStringLiteral("3"));
    QCOMPARE(rows("listWidgetUndone"), 8);
    click("pushButton_NextPage");
    QCOMPARE(rows("listWidgetUndone"), 8);
    click("pushButton_3page");
    QCOMPARE(rows("listWidgetUndone"), 1);
    QCOMPARE(checkedNumber(), QStringLiteral("3"));
    click("pushButton_NextPage");   // nothing past the last page
    QCOMPARE(checkedNumber(), QStringLiteral("3"));
}

void tst_FormMyOrder::lastPageOfNinetyFiveAndBack()
{
    answerWith(95, 0);
    query();
    click("pushButton_LastPage");
    QCOMPARE(visibleNumbers(), (QStringList{"11", "12"}));
    QCOMPARE(checkedNumber(), QStringLiteral("12"));
    QCOMPARE(rows("listWidgetDone"), 7);
    click("pushButtonPrevPage");
    QCOMPARE(checkedNumber(), QStringLiteral("11"));
    QCOMPARE(rows("listWidgetDone"), 8);
    click("pushButtonFirstPage");
    QCOMPARE(visibleNumbers().size(), 10);
    QCOMPARE(visibleNumbers().first(), QStringLiteral("1"));
    QCOMPARE(checkedNumber(), QStringLiteral("1"));
}

void tst_FormMyOrder::pageElevenMovesTheBarToItsBlock()
{
    answerWith(200, 0);
    query();
    click("pushButton_10page");
    QCOMPARE(checkedNumber(), QStringLiteral("10"));
    QCOMPARE(visibleNumbers().first(), QStringLiteral("1"));
    click("pushButton_NextPage");
    QCOMPARE(visibleNumbers().first(), QStringLiteral("11"));
    QCOMPARE(visibleNumbers().last(), QStringLiteral("20"));
    QCOMPARE(checkedNumber(), QStringLiteral("11"));
}

void tst_FormMyOrder::noOrdersShowThePlaceholder()
{
    answerWith(0, 0);
    query();
    QCOMPARE(stackPage(), QStringLiteral("pagePlaceHolder"));
    QVERIFY(!m_page->findChild<QWidget *>("widgetPageNumber")->isVisibleTo(m_page.get()));
}

void tst_FormMyOrder::deletionLeavesTheListOnlyWhenConfirmed_data()
{
    QTest::addColumn<bool>("isConfirmed");
    QTest::newRow("confirmed") << true;
    QTest::newRow("refused") << false;
}

void tst_FormMyOrder::deletionLeavesTheListOnlyWhenConfirmed()
{
    QFETCH(bool, isConfirmed);
    query();   // the simulator's orders of 1001
    const int before = m_page->doneOrders().size();
    QVERIFY(before > 0);
    auto *list = m_page->findChild<QListWidget *>("listWidgetDone");
    auto *row = qobject_cast<MyOrderItem *>(list->itemWidget(list->item(0)));
    const int noId = row->orderId();
    if (!isConfirmed)
        m_world.platform.script("mbs", "orders", "delNetworkOrders",
                                FakeReply::json(FakePlatform::errorReply("订单不可删除")));
    row->findChild<QPushButton *>("pushButtonRemove")->click();
    QCOMPARE(list->count(), 7);
    QTRY_COMPARE(m_world.requests("orders", "delNetworkOrders"), (QList<QJsonObject>{{{"noId", QString::number(noId)}}}));
    if (isConfirmed) {
        QTRY_COMPARE(m_page->doneOrders().size(), before - 1);
        QCOMPARE(list->count(), 7);
    } else {
        QTRY_COMPARE(m_notices->texts(), QStringList{"订单不可删除"});
        QTRY_COMPARE(list->count(), 8);
        QCOMPARE(m_page->doneOrders().size(), before);
    }
}

void tst_FormMyOrder::openOrderPaidByBalanceMovesToTheCompletedOrders()
{
    g_dBalance = 500;
    query();
    click("pushButtonUndoneOrder");
    auto *list = m_page->findChild<QListWidget *>("listWidgetUndone");
    QVERIFY(list->count() > 0);
    auto *row = qobject_cast<MyOrderItem *>(list->itemWidget(list->item(0)));
    const int noId = row->orderId();
    QList<bool> masks;
    connect(m_page.get(), &FormMyOrder::Signal_ShowMask, this, [&masks](bool state) { masks << state; });
    ModalCloser::whenShown([](QWidget *dialog) { dialog->findChild<QPushButton *>("pushButtonPay")->click(); });
    row->findChild<QPushButton *>("pushButtonContinue")->click();
    QCOMPARE(masks, (QList<bool>{true, false}));
    // The seed's first open order costs 199 yuan.
    QCOMPARE(g_dBalance, 301.0);
    const auto isPaidOrder = [noId](const OrderInfo &order) { return order.noId == noId; };
    QTRY_VERIFY(std::any_of(m_page->doneOrders().begin(), m_page->doneOrders().end(), isPaidOrder));
    QVERIFY(std::none_of(m_page->undoneOrders().begin(), m_page->undoneOrders().end(), isPaidOrder));
    QVERIFY(m_world.requests("orders", "delNetworkOrders").isEmpty());
    QCOMPARE(m_world.requests("orders", "toPay").first()["payType"].toString(), QStringLiteral("3"));
}

KUVO_TEST_MAIN(tst_FormMyOrder)
#include "tst_FormMyOrder.moc"
