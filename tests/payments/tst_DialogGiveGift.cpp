#include "payments/DialogGiveGift.h"
#include "payments/WidgetGiftListItem.h"

#include "PaymentsWorld.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include "core/DataCenter.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QSignalSpy>
#include <QTableWidget>

namespace {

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
    void init() { m_world.reset(); }
    void sevenGiftsFillThreeRowsAndTheFirstIsChosen();
    void clickingAnotherGiftMovesTheChoice();
    void receiversComeFromTheCache();
    void countIsReadAsAWholeNumber_data();
    void countIsReadAsAWholeNumber();
    void failedListLeavesNothingChosen();

private:
    PaymentsWorld m_world;
};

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
    QSignalSpy choice(&dialog, &DialogGiveGift::signal_set_giftItem_checked);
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
    QCOMPARE(nobody.receiverId(), -1);
}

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
    QCOMPARE(dialog.selectedGiftId(), -1);
    QCOMPARE(dialog.selectedGiftName(), QString());
}

KUVO_TEST_MAIN(tst_DialogGiveGift)
#include "tst_DialogGiveGift.moc"
