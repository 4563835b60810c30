/*
 * Checks two rules for typed account data, each with a table of inputs and expected results:
 * whether a phone number is complete, and which complaint a password earns. Both tests only
 * compare a return value, so they need no window and share no state. Rows on either side of a
 * limit show that the limit itself is still accepted.
 */
#include "account/AccountRules.h"

#include "TestMain.h"

class tst_AccountRules : public QObject
{
    Q_OBJECT
private slots:
    void completePhone_data();
    void completePhone();
    void passwordProblem_data();
    void passwordProblem();
};

void tst_AccountRules::completePhone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isComplete");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("ten digits") << "1380000000" << false;
    QTest::newRow("eleven digits") << "13800000001" << true;
    // One character too many fails as well, so the rule is equality with eleven and not a minimum.
    QTest::newRow("twelve digits") << "138000000012" << false;
    // Only the count decides: the fields that allow it take full stops and letters.
    QTest::newRow("ten digits and a full stop") << "1380000000." << true;
    QTest::newRow("eleven letters") << "abcdefghijk" << true;
}

void tst_AccountRules::completePhone()
{
    QFETCH(QString, text);
    QFETCH(bool, isComplete);
    QCOMPARE(AccountRules::isCompletePhone(text), isComplete);
}

void tst_AccountRules::passwordProblem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("minLength");
    QTest::addColumn<int>("maxLength");
    // Empty means that the password is accepted; otherwise this is the whole text shown to the
    // user.
    QTest::addColumn<QString>("problem");
    // The number in the text has to follow the argument: a minimum of 4 gives 小于4位, a minimum of 6
    // gives 小于6位.
    const QString shorterThan4 = QStringLiteral("密码长度不能小于4位，请检查后重新输入！");
    const QString shorterThan6 = QStringLiteral("密码长度不能小于6位，请检查后重新输入！");
    const QString longerThan20 = QStringLiteral("密码长度不能大于20位，请检查后重新输入！");
    QTest::newRow("empty is too short") << "" << 4 << 20 << shorterThan4;
    QTest::newRow("one short of 4") << "abc" << 4 << 20 << shorterThan4;
    QTest::newRow("exactly 4") << "abcd" << 4 << 20 << "";
    QTest::newRow("one short of 6") << "abcde" << 6 << 20 << shorterThan6;
    QTest::newRow("exactly 6") << "abcdef" << 6 << 20 << "";
    QTest::newRow("exactly 20") << QString(20, 'a') << 6 << 20 << "";
    QTest::newRow("21") << QString(21, 'a') << 6 << 20 << longerThan20;
    QTest::newRow("characters, not bytes") << QStringLiteral("密码密码密码") << 6 << 20 << "";
}

void tst_AccountRules::passwordProblem()
{
    QFETCH(QString, text);
    QFETCH(int, minLength);
    QFETCH(int, maxLength);
    QFETCH(QString, problem);
    QCOMPARE(AccountRules::passwordProblem(text, minLength, maxLength), problem);
}

KUVO_TEST_GUILESS_MAIN(tst_AccountRules)
#include "tst_AccountRules.moc"
