#include "blackboard/WidgetBlackboard.h"
#include "core/LoginState.h"

#include "TestMain.h"

class tst_WidgetBlackboard : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void queuesOnlyFromAllowedSenders_data();
    void queuesOnlyFromAllowedSenders();
};

namespace {
constexpr int kSelf = 1002;
constexpr int kOperator = 1003;
constexpr int kClassing = 1001;
constexpr int kStranger = 1009;
}

void tst_WidgetBlackboard::init()
{
    g_nUserId = kSelf;
    g_nOperatorUserId = kOperator;
    g_nClassingUserId = kClassing;
}

void tst_WidgetBlackboard::cleanup()
{
    g_nUserId = -1;
    g_nOperatorUserId = -1;
    g_nClassingUserId = -1;
}

void tst_WidgetBlackboard::queuesOnlyFromAllowedSenders_data()
{
    QTest::addColumn<QString>("typeId");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<int>("operatorUserId");
    QTest::addColumn<bool>("isQueued");
    QTest::newRow("own page command") << "72" << QString::number(kSelf) << kOperator << true;
    QTest::newRow("operator's stroke") << "100" << QString::number(kOperator) << kOperator << true;
    QTest::newRow("class runner's board size") << "1111" << QString::number(kClassing) << kOperator << true;
    QTest::newRow("class runner's shapes") << "109" << QString::number(kClassing) << kOperator << true;
    QTest::newRow("stranger's stroke") << "100" << QString::number(kStranger) << kOperator << false;
    QTest::newRow("stranger's reset") << "200" << QString::number(kStranger) << kOperator << false;
    QTest::newRow("stranger's state request") << "71" << QString::number(kStranger) << kOperator << true;
    QTest::newRow("stranger's shapes request") << "108" << QString::number(kStranger) << kOperator << true;
    QTest::newRow("no sender") << "100" << QString() << kOperator << false;
    // Nobody operates: "-1" is the absence of an operator, not a member who may draw.
    QTest::newRow("forged nobody") << "100" << "-1" << -1 << false;
    QTest::newRow("former operator") << "100" << QString::number(kOperator) << -1 << false;
}

// A member who does not hold the operating right cannot change anybody's board, yet
// anybody joining a running class gets its answers.
void tst_WidgetBlackboard::queuesOnlyFromAllowedSenders()
{
    QFETCH(QString, typeId);
    QFETCH(QString, sender);
    QFETCH(int, operatorUserId);
    QFETCH(bool, isQueued);
    g_nOperatorUserId = operatorUserId;
    WidgetBlackboard board;
    QJsonObject message{{"typeId", typeId}};
    if (!sender.isEmpty())
        message.insert("sendUserId", sender);
    board.slot_McuGraffiti(message);
    QCOMPARE(board.pendingMessages().size(), isQueued ? 1 : 0);
}

KUVO_TEST_MAIN(tst_WidgetBlackboard)
#include "tst_WidgetBlackboard.moc"
