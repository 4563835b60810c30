/*
 * Compares the set of tool buttons that SceneTools::after returns with a set spelt out in words.
 * The result depends on how the scene arrived, its number, and whether the user is operator or
 * runner. Whole sets are compared, so a button too many fails a row just as a missing one does.
 */
#include "classroom/SceneTools.h"

#include <QtTest>

// Lets the set be a column type for addColumn and QFETCH; it has to stand at global scope, before
// the first use as a column.
Q_DECLARE_METATYPE(SceneTools::Set)

namespace {

// The set from the buttons named "board desktop cloudVA closeVA answer cloud list machine".
SceneTools::Set shown(const QString &names)
{
    // Names are matched as whole words, so "cloudVA" does not also switch on "cloud". A misspelt
    // name matches nothing and leaves its button off.
    const QStringList list = names.split(' ', Qt::SkipEmptyParts);
    SceneTools::Set set;
    set.boardTools = list.contains("board");
    set.shareDesktop = list.contains("desktop");
    set.cloudShareVA = list.contains("cloudVA");
    set.closeShareVA = list.contains("closeVA");
    set.answer = list.contains("answer");
    set.cloud = list.contains("cloud");
    set.userList = list.contains("list");
    set.answerMachine = list.contains("machine");
    return set;
}

} // namespace

// The tool buttons after a scene was applied, for every way a scene arrives.
class tst_SceneTools : public QObject
{
    Q_OBJECT
private slots:
    void after_data();
    void after();
};

void tst_SceneTools::after_data()
{
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("scene");
    QTest::addColumn<bool>("isOperator");
    QTest::addColumn<bool>("isRunner");
    QTest::addColumn<SceneTools::Set>("expected");
    // The events travel through the table as int, and the test casts them back to
    // SceneTools::Event.
    const int own = SceneTools::OwnChange, pushed = SceneTools::PushedChange, state = SceneTools::ClassState;
    // In scene 1 the two roles add separate buttons: the operator brings board and cloud, the
    // runner brings the answer machine. The next two rows show each role alone.
    QTest::newRow("own 1, operator, runner") << own << 1 << true << true << shown("board answer cloud list machine");
    QTest::newRow("own 1, operator") << own << 1 << true << false << shown("board answer cloud list");
    QTest::newRow("own 1, runner") << own << 1 << false << true << shown("answer list machine");
    // Scene 2 brings the two sharing buttons to anyone, and being operator adds nothing there: the
    // row below, without either role, lacks only the answer machine.
    QTest::newRow("own 2, operator, runner") << own << 2 << true << true << shown("desktop cloudVA answer list machine");
    QTest::newRow("own 2") << own << 2 << false << false << shown("desktop cloudVA answer list");
    QTest::newRow("own 3, operator, runner") << own << 3 << true << true << shown("answer list machine");
    // A pushed scene 1 still gives the operator board and cloud, as an own change does.
    QTest::newRow("pushed 1, operator") << pushed << 1 << true << false << shown("board answer cloud list");
    QTest::newRow("pushed 1") << pushed << 1 << false << false << shown("answer list");
    QTest::newRow("pushed 2, operator") << pushed << 2 << true << false << shown("answer list");
    // The runner gets no answer machine from a pushed scene, although an own change to scene 3
    // gives it.
    QTest::newRow("pushed 3, operator") << pushed << 3 << true << true << shown("answer list");
    // A class state ignores scene and roles alike in these rows and leaves only answer and list.
    // No row in the table names closeVA, so closeShareVA has to be off in each result.
    QTest::newRow("class state 1, operator") << state << 1 << true << true << shown("answer list");
    QTest::newRow("class state 2") << state << 2 << false << false << shown("answer list");
}

void tst_SceneTools::after()
{
    QFETCH(int, event);
    QFETCH(int, scene);
    QFETCH(bool, isOperator);
    QFETCH(bool, isRunner);
    QFETCH(SceneTools::Set, expected);
    QVERIFY(SceneTools::after(SceneTools::Event(event), scene, isOperator, isRunner) == expected);
}

QTEST_GUILESS_MAIN(tst_SceneTools)
#include "tst_SceneTools.moc"
