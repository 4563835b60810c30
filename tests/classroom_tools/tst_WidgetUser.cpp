/*
 * Checks how a single user's row answers clicks and state changes, through the signals it emits
 * and the texts and button states it shows. Each test builds its own row, sets its state through
 * setters or public fields, and finds buttons and labels by object name. The row is never shown,
 * because click() works on a hidden button as long as it is enabled. The camera button keeps its
 * new state when there is a stream to open, whereas the drawing right and forbid buttons return to
 * the old one and wait to be set from outside.
 */
#include "classroom_tools/WidgetUser.h"

#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// The id each row is built with; the camera signals must carry it back as their first argument.
constexpr int kUser = 1002;

QPushButton *button(WidgetUser &row, const char *name)
{
    return row.findChild<QPushButton *>(QString::fromLatin1(name));
}

// Needs an existing label: the result of findChild() is dereferenced at once.
QString labelText(WidgetUser &row, const char *name)
{
    return row.findChild<QLabel *>(QString::fromLatin1(name))->text();
}

} // namespace

class tst_WidgetUser : public QObject
{
    Q_OBJECT
private slots:
    void cameraClick_data();
    void cameraClick();
    void rightAndForbidSpringBack_data();
    void rightAndForbidSpringBack();
    void promoteOrRevoke_data();
    void promoteOrRevoke();
    void rewardCount_data();
    void rewardCount();
    void terminalPicture_data();
    void terminalPicture();
    void phoneMask_data();
    void phoneMask();
    void deviceStateTwoKeepsTheCheck();
    void removeOnlyOnline();
    void raisedHandDropsByItself();
};

void tst_WidgetUser::cameraClick_data()
{
    QTest::addColumn<bool>("isOnline");
    QTest::addColumn<bool>("hasCamera0");
    QTest::addColumn<bool>("hasCamera1");
    QTest::addColumn<QList<int>>("openedTypes");
    // Each camera gets a signal of its own: type 1 for m_HasCamera0 first, then type 8 for
    // m_HasCamera1.
    QTest::newRow("both cameras: 1 then 8") << true << true << true << QList<int>{1, 8};
    QTest::newRow("first camera") << true << true << false << QList<int>{1};
    QTest::newRow("second camera") << true << false << true << QList<int>{8};
    QTest::newRow("no camera stream") << true << false << false << QList<int>{};
    // Both streams are there, yet an offline user's click opens nothing.
    QTest::newRow("offline") << false << true << true << QList<int>{};
}

void tst_WidgetUser::cameraClick()
{
    QFETCH(bool, isOnline);
    QFETCH(bool, hasCamera0);
    QFETCH(bool, hasCamera1);
    QFETCH(QList<int>, openedTypes);
    WidgetUser row(kUser);
    row.setOnline(isOnline);
    // Set after setOnline(), so these values stand whatever that call does to the row.
    row.m_HasCamera0 = hasCamera0;
    row.m_HasCamera1 = hasCamera1;
    QSignalSpy opened(&row, &WidgetUser::signal_VideoOpen);
    QSignalSpy closed(&row, &WidgetUser::signal_VideoClose);
    // A checkable button has already toggled when clicked() is emitted, so the row has to undo the
    // check itself when there is nothing to open.
    button(row, "PButtonCamera")->click();
    QList<int> types;
    // qAsConst keeps the range-based loop from detaching the spy's list.
    for (const QList<QVariant> &call : qAsConst(opened)) {
        QCOMPARE(call.at(0).toInt(), kUser);
        types.append(call.at(1).toInt());
    }
    QCOMPARE(types, openedTypes);
    // Without a stream the button goes back as it was; with one it keeps the new state.
    QCOMPARE(row.isCameraChecked(), !openedTypes.isEmpty());
    if (openedTypes.isEmpty())
        return;
    // The second click must close as many streams as the first opened, so two signals for a user
    // with both cameras.
    button(row, "PButtonCamera")->click();
    QCOMPARE(closed.count(), openedTypes.size());
    QVERIFY(!row.isCameraChecked());
}

void tst_WidgetUser::rightAndForbidSpringBack_data()
{
    QTest::addColumn<QString>("buttonName");
    QTest::newRow("drawing right") << "PButtonAuthorize";
    QTest::newRow("forbid") << "PButtonForbid";
}

void tst_WidgetUser::rightAndForbidSpringBack()
{
    QFETCH(QString, buttonName);
    WidgetUser row(kUser);
    // The two buttons emit different signals. Both are watched, and a sum of one shows that the
    // click caused exactly one of them; the spy that is not empty then supplies the arguments.
    QSignalSpy authorize(&row, &WidgetUser::signal_AuthorizeOperate);
    QSignalSpy forbid(&row, &WidgetUser::signal_Forbid);
    auto *clicked = row.findChild<QPushButton *>(buttonName);
    clicked->click();
    QVERIFY(!clicked->isChecked());
    QCOMPARE(authorize.count() + forbid.count(), 1);
    const QList<QVariant> call = authorize.isEmpty() ? forbid.first() : authorize.first();
    QCOMPARE(call.at(1).toBool(), true);
    // Once the classroom has set it, a click asks for the opposite and leaves it set.
    clicked->setChecked(true);
    // The click turns the check off before the row reacts, so the request is for false and the row
    // has to set the check again.
    clicked->click();
    QVERIFY(clicked->isChecked());
    const QList<QVariant> second = authorize.isEmpty() ? forbid.last() : authorize.last();
    QCOMPARE(second.at(1).toBool(), false);
}

void tst_WidgetUser::promoteOrRevoke_data()
{
    QTest::addColumn<int>("identity");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<bool>>("emitted");
    // Identity 2 marks the row whose setIdentity() call is left out, which tests a fresh row. Its
    // empty label skips the text check.
    QTest::newRow("not yet known: nothing") << 2 << "" << QList<bool>{};
    QTest::newRow("student: promote") << 1 << QStringLiteral("学生") << QList<bool>{true};
    QTest::newRow("assistant: revoke") << 4 << QStringLiteral("助教") << QList<bool>{false};
    // Of the identities set here only 4 asks to revoke; 1 and 3 both ask to promote.
    QTest::newRow("teacher") << 3 << QStringLiteral("老师") << QList<bool>{true};
}

void tst_WidgetUser::promoteOrRevoke()
{
    QFETCH(int, identity);
    QFETCH(QString, label);
    QFETCH(QList<bool>, emitted);
    WidgetUser row(kUser);
    // The signal has to carry this number and not the user id, so it is chosen to differ from
    // 1002.
    row.m_cjuId = 77;
    if (identity != 2)
        row.setIdentity(identity);
    QSignalSpy asked(&row, &WidgetUser::signal_RevokePromote);
    button(row, "PButtonRevokePromote")->click();
    QList<bool> values;
    for (const QList<QVariant> &call : qAsConst(asked)) {
        QCOMPARE(call.at(0).toInt(), 77);
        values.append(call.at(1).toBool());
    }
    QCOMPARE(values, emitted);
    if (!label.isEmpty())
        QCOMPARE(labelText(row, "LabelIdentity"), label);
}

void tst_WidgetUser::rewardCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 0 << "x0";
    QTest::newRow("999") << 999 << "x999";
    // Only the text is capped. The row still holds 1000 in m_AwardTotal, as the test checks for
    // each count.
    QTest::newRow("1000") << 1000 << "x999+";
}

void tst_WidgetUser::rewardCount()
{
    QFETCH(int, count);
    QFETCH(QString, text);
    WidgetUser row(kUser);
    row.setRewardCount(count);
    QCOMPARE(labelText(row, "LabelRewardCount"), text);
    QCOMPARE(row.m_AwardTotal, count);
}

void tst_WidgetUser::terminalPicture_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("picture");
    QTest::newRow("computer") << 1 << QStringLiteral(":/res/classroom/电脑用户.png");
    QTest::newRow("Android") << 2 << QStringLiteral(":/res/classroom/androiduser.png");
    QTest::newRow("Mac") << 3 << QStringLiteral(":/res/classroom/macuser.png");
    QTest::newRow("web") << 4 << QStringLiteral(":/res/classroom/webuser.png");
    // A type without a picture of its own gets the one for offline users, even though the user is
    // online.
    QTest::newRow("other") << 9 << QStringLiteral(":/res/classroom/不在线用户.png");
}

void tst_WidgetUser::terminalPicture()
{
    QFETCH(int, type);
    QFETCH(QString, picture);
    WidgetUser row(kUser);
    row.setOnline(true);
    row.setTerminalType(type);
    auto *terminal = row.findChild<QLabel *>("LabelTerminal");
    QVERIFY(terminal->styleSheet().contains(picture));
    // A style sheet naming a missing picture causes no test failure by itself, so the resource is
    // looked up as well.
    QVERIFY(QFile::exists(picture));
    row.setOnline(false);
    // Going offline forgets the terminal type, so it has to be set again after the user comes
    // back.
    QCOMPARE(row.m_TerminalType, -1);
    QVERIFY(terminal->styleSheet().contains(QStringLiteral("不在线用户.png")));
}

void tst_WidgetUser::phoneMask_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("shown");
    QTest::newRow("eleven digits") << "13800001234" << "138****1234";
    // The mask is the first three characters, four stars and the last four. With five characters
    // the parts overlap, and 2 and 3 appear on both sides.
    QTest::newRow("five characters overlap") << "12345" << "123****2345";
    QTest::newRow("empty") << "" << "****";
}

void tst_WidgetUser::phoneMask()
{
    QFETCH(QString, phone);
    QFETCH(QString, shown);
    WidgetUser row(kUser);
    row.setMobileNumber(phone);
    QCOMPARE(labelText(row, "LabelMobileNumber"), shown);
    // Only the label is masked; the getter returns the full number.
    QCOMPARE(row.mobileNumber(), phone);
}

void tst_WidgetUser::deviceStateTwoKeepsTheCheck()
{
    WidgetUser row(kUser);
    row.setCameraState(1);
    // State 2 disables the button but leaves the check from state 1 in place. State 0 then enables
    // the button and clears the check.
    row.setCameraState(2);
    QVERIFY(!button(row, "PButtonCamera")->isEnabled());
    QVERIFY(row.isCameraChecked());
    row.setCameraState(0);
    QVERIFY(button(row, "PButtonCamera")->isEnabled());
    QVERIFY(!row.isCameraChecked());
}

void tst_WidgetUser::removeOnlyOnline()
{
    WidgetUser row(kUser);
    QSignalSpy removed(&row, &WidgetUser::signal_Delete);
    // A new row starts offline, so this click is ignored.
    button(row, "PButtonDelete")->click();
    QCOMPARE(removed.count(), 0);
    row.setOnline(true);
    button(row, "PButtonDelete")->click();
    QCOMPARE(removed.count(), 1);
}

void tst_WidgetUser::raisedHandDropsByItself()
{
    // The duration is set through a static function and so outlives this row. It is shortened
    // before the row exists and set to 10000 again at the end for later tests.
    WidgetUser::setHandUpMs(200);
    WidgetUser row(kUser);
    QSignalSpy lowered(&row, &WidgetUser::signal_HandDown);
    row.showHandUp();
    QVERIFY(row.isHandUpChecked());
    // Returns as soon as the signal arrives, normally after about 200 ms; the 5000 is only the
    // upper limit.
    QVERIFY(lowered.wait(5000));
    QVERIFY(!row.isHandUpChecked());
    QCOMPARE(lowered.count(), 1);
    WidgetUser::setHandUpMs(10000);
}

KUVO_TEST_MAIN(tst_WidgetUser)
#include "tst_WidgetUser.moc"
