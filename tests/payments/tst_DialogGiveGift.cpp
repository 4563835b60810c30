/*
 * Checks the gift dialog from loading its grid to paying for a gift. Tests about the grid script
 * their own list; the others use the simulated platform's list, whose first gift is 601, and its
 * accounts, so a gift really moves money between two users. Since the list arrives after
 * construction, a test waits for the table or the chosen gift before it clicks. Giving runs
 * through the local checks, sendGift and then a fresh balance read, after which the dialog
 * finishes and its getters still hold the choice.
 */
#include "payments/DialogGiveGift.h"
#include "payments/WidgetGiftListItem.h"

#include "PaymentsWorld.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include "SimGifts.h"
#include "SimPayments.h"
#include "core/LoginState.h"

#include "core/DataCenter.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

// Ids count up from 40 and prices in steps of 0.5, so the id tells which index was chosen: the
// gift at index 3 has id 43 and costs 2.
QJsonArray gifts(int count)
{
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"sgiId", 40 + i},
                                {"sgiName", QStringLiteral("礼物%1").arg(i)},
                                {"sgiImg", QStringLiteral("/gift/%1.png").arg(i)},
                                {"sgiPrice", 0.5 * (i + 1)}});
    return rows;
}

} // namespace

// The gift grid, the choice of gift and receiver, and what the chat page reads back.
class tst_DialogGiveGift : public QObject
{
    Q_OBJECT
private slots:
    // Besides leftover scripts, this has to undo changed balances: one test spends from user
    // 1001's account and another sets it to 1.
    void init()
    {
        m_world.platform.clearScripts();
        m_world.reset();
    }
    void sevenGiftsFillThreeRowsAndTheFirstIsChosen();
    void clickingAnotherGiftMovesTheChoice();
    void receiversComeFromTheCache();
    void countIsReadAsAWholeNumber_data();
    void countIsReadAsAWholeNumber();
    void failedListLeavesNothingChosen();
    void givingChecksTheCount_data();
    void givingChecksTheCount();
    void givingWithoutReceiverOrGiftAsksForOne();
    void giftPaidFromTheBalance();
    void confirmedGiftEndsAcceptedEvenWhenTheBalanceIsNotRead();
    void refusedGiftStaysOpen();

private:
    PaymentsWorld m_world;
};

// Three gifts go in a row, so seven need three rows and the last row holds only index 6. The first
// gift is chosen without a click.
void tst_DialogGiveGift::sevenGiftsFillThreeRowsAndTheFirstIsChosen()
{
    m_world.platform.script("mbs", "giftInfo", "queryGiftList", FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", gifts(7)}})));
    DialogGiveGift dialog({1002});
    auto *table = dialog.findChild<QTableWidget *>("tableWidget");
    QTRY_COMPARE(table->rowCount(), 3);
    QCOMPARE(dialog.selectedGiftId(), 40);
    QCOMPARE(dialog.selectedGiftName(), QStringLiteral("礼物0"));
    QCOMPARE(dialog.selectedGiftImage(), QStringLiteral("/gift/0.png"));
    QCOMPARE(dialog.findChild<QLabel *>("labelGiftName")->text(), QStringLiteral("礼物0"));
    QCOMPARE(m_world.requests("giftInfo", "queryGiftList").first().value("rows").toString(), QStringLiteral("20"));
    // The two empty cells of the last row choose nothing.
    QSignalSpy choice(&dialog, &DialogGiveGift::signal_set_giftItem_checked);
    // Emitting the table's signal reaches the dialog like a click on that cell, without needing
    // the dialog shown or laid out.
    emit table->cellClicked(2, 1);
    emit table->cellClicked(2, 2);
    QCOMPARE(dialog.selectedGiftId(), 40);
    QCOMPARE(choice.count(), 0);
}

void tst_DialogGiveGift::clickingAnotherGiftMovesTheChoice()
{
    m_world.platform.script("mbs", "giftInfo", "queryGiftList", FakeReply::json(FakePlatform::okReply(QJsonObject{{"rows", gifts(4)}})));
    DialogGiveGift dialog({1002});
    auto *table = dialog.findChild<QTableWidget *>("tableWidget");
    QTRY_COMPARE(table->rowCount(), 2);
    // Created after the list has loaded, so it records only the change made by the click.
    QSignalSpy choice(&dialog, &DialogGiveGift::signal_set_giftItem_checked);
    // Row 1, column 0 is index 1 * 3 + 0 = 3. The signal carries the index and not the id, first
    // to clear the old choice and then to set the new one.
    emit table->cellClicked(1, 0);
    QCOMPARE(dialog.selectedGiftId(), 43);
    QCOMPARE(choice.count(), 2);
    QCOMPARE(choice.at(0), (QVariantList{0, false}));
    QCOMPARE(choice.at(1), (QVariantList{3, true}));
    // The chosen gift again: frames drawn again, no signal.
    emit table->cellClicked(1, 0);
    QCOMPARE(choice.count(), 2);
    QCOMPARE(dialog.findChild<QLabel *>("labelGiftName")->text(), QStringLiteral("礼物3"));
}

void tst_DialogGiveGift::receiversComeFromTheCache()
{
    // The cache is filled before the dialog is built, which reads the names for its receiver list
    // from there.
    DataCenter::instance()->setUserInfo(1002, QStringLiteral("小李"), QString(), QString());
    DialogGiveGift dialog({1002, 4242});
    auto *box = dialog.findChild<QComboBox *>("CBoxReceiver");
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->itemText(0), QStringLiteral("小李"));
    QCOMPARE(box->itemText(1), QString());   // not cached: an empty item, still a receiver
    QCOMPARE(dialog.receiverId(), 1002);
    box->setCurrentIndex(1);
    QCOMPARE(dialog.receiverId(), 4242);
    DialogGiveGift nobody({});
    // With no receivers the answer is -1, which no entry of the list can be confused with here.
    QCOMPARE(nobody.receiverId(), -1);
}

// Reading does not judge: text that is no number becomes 0 and a negative number passes through.
// Refusing such counts is left to the give button.
void tst_DialogGiveGift::countIsReadAsAWholeNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    QTest::newRow("1") << "1" << 1;
    QTest::newRow("178") << "178" << 178;
    QTest::newRow("0") << "0" << 0;
    QTest::newRow("-5") << "-5" << -5;
    QTest::newRow("abc") << "abc" << 0;
}

void tst_DialogGiveGift::countIsReadAsAWholeNumber()
{
    QFETCH(QString, typed);
    QFETCH(int, count);
    DialogGiveGift dialog({1002});
    dialog.findChild<QComboBox *>("CBoxPraiseCount")->setEditText(typed);
    QCOMPARE(dialog.giftCount(), count);
}

void tst_DialogGiveGift::failedListLeavesNothingChosen()
{
    NoticeRecorder notices;
    m_world.platform.script("mbs", "giftInfo", "queryGiftList", FakeReply::closeConnection(), -1);
    DialogGiveGift dialog({1002});
    QTRY_COMPARE(notices.last(), QStringLiteral("网络异常，获取用户列表失败！"));
    QCOMPARE(dialog.findChild<QTableWidget *>("tableWidget")->rowCount(), 0);
    // Nothing chosen is -1 and an empty name, the state in which giving asks for a gift.
    QCOMPARE(dialog.selectedGiftId(), -1);
    QCOMPARE(dialog.selectedGiftName(), QString());
}

// Only a whole number above zero is sent. "2.5" and an empty field are refused like letters, with
// the same notice.
void tst_DialogGiveGift::givingChecksTheCount_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("isSent");
    QTest::newRow("1") << "1" << true;
    QTest::newRow("178") << "178" << true;
    QTest::newRow("0") << "0" << false;
    QTest::newRow("-5") << "-5" << false;
    QTest::newRow("abc") << "abc" << false;
    QTest::newRow("2.5") << "2.5" << false;
    QTest::newRow("empty") << "" << false;
}

void tst_DialogGiveGift::givingChecksTheCount()
{
    QFETCH(QString, typed);
    QFETCH(bool, isSent);
    NoticeRecorder notices;
    DialogGiveGift dialog({1002});
    // Without this wait the click could come before any gift is chosen, and the notice would be
    // about the gift instead of the count.
    QTRY_COMPARE(dialog.selectedGiftId(), 601);
    dialog.findChild<QComboBox *>("CBoxPraiseCount")->setEditText(typed);
    dialog.findChild<QPushButton *>("PButtonGive")->click();
    if (isSent) {
        QTRY_COMPARE(m_world.requests("giftInfo", "sendGift").size(), 1);
        // The count is sent as text, just as it was typed.
        QCOMPARE(m_world.requests("giftInfo", "sendGift").first()["number"].toString(), typed);
    } else {
        QTRY_COMPARE(notices.texts(), QStringList{"输入不符合规范，请重新输入！"});
        // Leaves time for a request that should not come.
        QTest::qWait(50);
        QVERIFY(m_world.requests("giftInfo", "sendGift").isEmpty());
    }
}

void tst_DialogGiveGift::givingWithoutReceiverOrGiftAsksForOne()
{
    NoticeRecorder notices;
    DialogGiveGift nobody({});
    // The first dialog must have its list before the script is set further down, or it could take
    // the reply meant for the second dialog.
    QTRY_COMPARE(nobody.selectedGiftId(), 601);
    nobody.findChild<QPushButton *>("PButtonGive")->click();
    QTRY_COMPARE(notices.last(), QStringLiteral("请选择一个赠送人！"));
    // A list that cannot be parsed leaves the second dialog with a receiver but no gift, the
    // reverse of the first.
    m_world.platform.script("mbs", "giftInfo", "queryGiftList", FakeReply::raw("not json"));
    DialogGiveGift noGifts({1002});
    QTRY_VERIFY(notices.texts().contains("网络异常，获取用户列表失败！"));
    noGifts.findChild<QPushButton *>("PButtonGive")->click();
    QTRY_COMPARE(notices.last(), QStringLiteral("请选择一个礼物！"));
    QVERIFY(m_world.requests("giftInfo", "sendGift").isEmpty());
}

void tst_DialogGiveGift::giftPaidFromTheBalance()
{
    DialogGiveGift dialog({1002});
    // The spy must exist before the click, since finished is emitted only once.
    QSignalSpy finished(&dialog, &QDialog::finished);
    auto *table = dialog.findChild<QTableWidget *>("tableWidget");
    QTRY_COMPARE(table->rowCount(), 3);
    // Index 3 of the simulated list, gift 604. Ten of them at 5 yuan cost 50 yuan, which is 5000
    // fen.
    emit table->cellClicked(1, 0);   // 奖杯, 5 yuan
    dialog.findChild<QComboBox *>("CBoxPraiseCount")->setCurrentIndex(1);   // 10
    auto *give = dialog.findChild<QPushButton *>("PButtonGive");
    give->click();
    // Disabled as soon as the click is handled, so a second click cannot send the gift twice while
    // the reply is under way.
    QVERIFY(!give->isEnabled());
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    // The simulated accounts count in fen and g_dBalance in yuan: 45000 fen is the 450.0 checked
    // below.
    QCOMPARE(m_world.services->payments()->balanceFen(1001), 50000 - 5000);
    // The receiver earns what the giver paid.
    QCOMPARE(m_world.services->payments()->balanceFen(1002), 3600 + 5000);
    QCOMPARE(g_dBalance, 450.0);
    // The getters are read after the dialog has finished, as its caller does to announce the gift.
    QCOMPARE(dialog.receiverId(), 1002);
    QCOMPARE(dialog.selectedGiftId(), 604);
    QCOMPARE(dialog.selectedGiftName(), QStringLiteral("奖杯"));
    QCOMPARE(dialog.selectedGiftImage(), QStringLiteral("/gift/604.png"));
    QCOMPARE(dialog.giftCount(), 10);
    const QJsonObject sent = m_world.requests("giftInfo", "sendGift").first();
    QCOMPARE(sent["ticketId"].toString(), g_strTicketId);
    QCOMPARE(sent["receiveUid"].toString(), QStringLiteral("1002"));
}

void tst_DialogGiveGift::confirmedGiftEndsAcceptedEvenWhenTheBalanceIsNotRead()
{
    NoticeRecorder notices;
    // This is the balance read that follows a confirmed gift. The money is already spent by then,
    // so its failure brings a notice but must neither reject the dialog nor send the gift again.
    m_world.platform.script("aas", "organization", "queryDetailByUiId", FakeReply::raw("not json"));
    DialogGiveGift dialog({1002});
    QSignalSpy finished(&dialog, &QDialog::finished);
    QTRY_COMPARE(dialog.selectedGiftId(), 601);
    dialog.findChild<QPushButton *>("PButtonGive")->click();
    QVERIFY(finished.wait());
    QCOMPARE(finished.first().first().toInt(), int(QDialog::Accepted));
    QCOMPARE(notices.texts(), QStringList{"网络异常，获取用户列表失败！"});
    QCOMPARE(m_world.requests("giftInfo", "sendGift").size(), 1);
}

void tst_DialogGiveGift::refusedGiftStaysOpen()
{
    NoticeRecorder notices;
    // Set before the gift is sent: 178 gifts at 0.1 cost 17.8, far more than the 1.0 left.
    m_world.data.updateUser(1001, QJsonObject{{"blance", 1.0}});
    DialogGiveGift dialog({1002});
    QTRY_COMPARE(dialog.selectedGiftId(), 601);
    dialog.findChild<QComboBox *>("CBoxPraiseCount")->setCurrentIndex(4);   // 178 × 0.1
    auto *give = dialog.findChild<QPushButton *>("PButtonGive");
    give->click();
    QTRY_COMPARE(notices.texts(), QStringList{"余额不足，请先充值"});
    // The button comes back so the user can choose a smaller count and try again.
    QVERIFY(give->isEnabled());
    // A refused gift changes no balance, so none is read again.
    QVERIFY(m_world.requests("organization", "queryDetailByUiId").isEmpty());
}

KUVO_TEST_MAIN(tst_DialogGiveGift)
#include "tst_DialogGiveGift.moc"
