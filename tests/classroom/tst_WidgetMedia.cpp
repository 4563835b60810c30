/*
 * Drives a media tile through its setters and simulated mouse events, then reads the outcome from
 * its signals and from child widgets looked up by object name. A fresh tile for user 1002 is built
 * before each test row and deleted after it, so no row sees the state another one left. The
 * button-set test makes a second tile of its own. The timing test runs in real time and takes
 * about fifteen seconds.
 */
#include "classroom/WidgetMedia.h"

#include "TestMain.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

// One media tile offscreen: its buttons ask and go back, its states, its button sets,
// and the hand-up and trophy timings.
class tst_WidgetMedia : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void checkableButtonsGoBackAtClick_data();
    void checkableButtonsGoBackAtClick();
    void audioStateTwoDisablesOnly();
    void nameLabelFollowsText();
    void buttonSets_data();
    void buttonSets();
    void doubleClickOnlyFromTeachingWindow_data();
    void doubleClickOnlyFromTeachingWindow();
    void handUpAndTrophyTiming();

private:
    // The lookup goes by object name and type, so these names have to stay equal to those the tile
    // gives its children.
    QPushButton *button(const char *name) const { return m_tile->findChild<QPushButton *>(name); }
    QLabel *label(const char *name) const { return m_tile->findChild<QLabel *>(name); }

    WidgetMedia *m_tile = nullptr;
};

void tst_WidgetMedia::init()
{
    m_tile = new WidgetMedia;
    m_tile->m_UserId = 1002;
    m_tile->m_MediaType = 1;
    m_tile->resize(300, 200);
    // A member's tile seen by staff in scene 1 is the mode that shows the video, audio and
    // authorize buttons together, which the click tests rely on.
    m_tile->setButtonMode(false, true, 1);
    m_tile->show();
}

void tst_WidgetMedia::cleanup()
{
    delete m_tile;
}

void tst_WidgetMedia::checkableButtonsGoBackAtClick_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("wasChecked");
    for (const char *name : {"PButtonCloseVideo", "PButtonCloseAudio", "PButtonAuthorize"}) {
        QTest::newRow(QByteArray(name) + " on") << name << true;
        QTest::newRow(QByteArray(name) + " off") << name << false;
    }
}

// A click asks for the other state with the tile's user and leaves the button as it was.
void tst_WidgetMedia::checkableButtonsGoBackAtClick()
{
    QFETCH(QString, name);
    QFETCH(bool, wasChecked);
    QPushButton *clicked = button(qPrintable(name));
    clicked->setChecked(wasChecked);
    // The spies are made after the starting state is set, so they record just what the click
    // causes.
    QSignalSpy video(m_tile, &WidgetMedia::signal_PButtonCloseVideo_clicked);
    QSignalSpy audio(m_tile, &WidgetMedia::signal_PButtonCloseAudio_clicked);
    QSignalSpy authorize(m_tile, &WidgetMedia::signal_PButtonAuthorize_clicked);
    // Qt flips a checkable button before it emits clicked(), so the tile has to set the old state
    // again for the next comparison to hold.
    QTest::mouseClick(clicked, Qt::LeftButton);
    QCOMPARE(clicked->isChecked(), wasChecked);
    QSignalSpy &asked = name == "PButtonCloseVideo" ? video : name == "PButtonCloseAudio" ? audio : authorize;
    // A sum of one, together with one call of the expected signal, shows that the other two stayed
    // silent.
    QCOMPARE(video.count() + audio.count() + authorize.count(), 1);
    QCOMPARE(asked.count(), 1);
    // The signal carries the state asked for: a button that was on sends 1002 and false.
    QCOMPARE(asked.first(), (QList<QVariant>{1002, !wasChecked}));
}

void tst_WidgetMedia::audioStateTwoDisablesOnly()
{
    QPushButton *audio = button("PButtonCloseAudio");
    m_tile->setAudioState(1);
    QVERIFY(audio->isChecked());
    QCOMPARE(audio->toolTip(), QString("关闭麦克风"));
    // State 2 disables the button but keeps the check mark and tool tip that state 1 gave it.
    m_tile->setAudioState(2);
    QVERIFY(!audio->isEnabled());
    QVERIFY(audio->isChecked());
    QCOMPARE(audio->toolTip(), QString("关闭麦克风"));
    // State 7 does not enable the button again; state 0 does, and also clears the check mark and
    // changes the tool tip.
    m_tile->setAudioState(7);
    QVERIFY(!audio->isEnabled());
    m_tile->setAudioState(0);
    QVERIFY(audio->isEnabled());
    QVERIFY(!audio->isChecked());
    QCOMPARE(audio->toolTip(), QString("打开麦克风"));

    m_tile->setAuthorizeChecked(true);
    QCOMPARE(button("PButtonAuthorize")->toolTip(), QString("关闭授权"));
    m_tile->setAuthorizeChecked(false);
    QCOMPARE(button("PButtonAuthorize")->toolTip(), QString("打开授权"));
}

void tst_WidgetMedia::nameLabelFollowsText()
{
    QVERIFY(label("LabelName")->isHidden());
    m_tile->setName("李同学");
    QVERIFY(!label("LabelName")->isHidden());
    QCOMPARE(m_tile->name(), QString("李同学"));
    m_tile->vacate();
    QVERIFY(label("LabelName")->isHidden());
    QVERIFY(m_tile->isVacant());
    // A nickname another member chose shows as typed: markup in it takes its room as
    // text instead of changing the tile.
    const QString marked = "<b>李</b><img src=\"x.png\">";
    m_tile->setName(marked);
    QLabel *name = label("LabelName");
    // Read as rich text, the tags would not be laid out as characters and the label would ask for
    // less room. A size hint at least as wide as the raw string shows that it is taken literally.
    QVERIFY(name->sizeHint().width() >= name->fontMetrics().horizontalAdvance(marked));
}

void tst_WidgetMedia::buttonSets_data()
{
    QTest::addColumn<bool>("isClassingUser");
    QTest::addColumn<bool>("viewerIsStaff");
    QTest::addColumn<int>("scene");
    QTest::addColumn<QStringList>("shown");
    const QStringList own{"PButtonCloseAllVideo", "PButtonCloseAllAudio"};
    const QStringList member{"PButtonCloseVideo", "PButtonCloseAudio", "PButtonTrophy"};
    QTest::newRow("staff sees the teacher") << true << true << 1 << own;
    QTest::newRow("staff sees a member, scene 1") << false << true << 1 << member + QStringList{"PButtonAuthorize"};
    // Scenes 2 and 3 drop the authorize button and keep the other three.
    QTest::newRow("staff sees a member, scene 2") << false << true << 2 << member;
    QTest::newRow("staff sees a member, scene 3") << false << true << 3 << member;
    QTest::newRow("student sees anyone") << true << false << 1 << QStringList{"PButtonCloseAudio"};
}

void tst_WidgetMedia::buttonSets()
{
    QFETCH(bool, isClassingUser);
    QFETCH(bool, viewerIsStaff);
    QFETCH(int, scene);
    QFETCH(QStringList, shown);
    // This tile is never shown, so the checks use isHidden(), which reads a child's own flag;
    // isVisible() would be false for every button.
    auto *tile = new WidgetMedia;
    tile->setButtonMode(isClassingUser, viewerIsStaff, scene);
    QVERIFY(!tile->findChild<QWidget *>("WidgetBottom")->isHidden());
    // All six buttons are checked, so one that is missing from the expected list has to be hidden.
    // The name is the failure message, as the row alone would not tell which button was wrong.
    for (const char *name : {"PButtonCloseAllVideo", "PButtonCloseAllAudio", "PButtonCloseVideo", "PButtonCloseAudio",
                             "PButtonAuthorize", "PButtonTrophy"})
        QVERIFY2(tile->findChild<QPushButton *>(name)->isHidden() != shown.contains(name), name);
    delete tile;
}

void tst_WidgetMedia::doubleClickOnlyFromTeachingWindow_data()
{
    QTest::addColumn<bool>("isTopMedia");
    QTest::newRow("strip tile") << true;
    QTest::newRow("teaching window") << false;
}

void tst_WidgetMedia::doubleClickOnlyFromTeachingWindow()
{
    QFETCH(bool, isTopMedia);
    m_tile->m_IsTopMedia = isTopMedia;
    QSignalSpy doubled(m_tile, &WidgetMedia::signal_mouseDoubleClick);
    QTest::mouseDClick(m_tile, Qt::LeftButton, {}, QPoint(150, 100));
    QCOMPARE(doubled.count(), isTopMedia ? 0 : 1);
    // For a strip tile the spy is empty and first() would have nothing to return, so the argument
    // is compared just for the teaching window.
    if (!isTopMedia)
        QCOMPARE(doubled.first().first().value<WidgetMedia *>(), m_tile);
}

// A second hand-up 5 s in does not extend the first; a second trophy restarts its 10 s
// and shows the new count.
void tst_WidgetMedia::handUpAndTrophyTiming()
{
    QLabel *handUp = label("LabelHandUp");
    QLabel *trophy = label("LabelTrophy");
    QLabel *count = label("LabelTrophyNumber");
    // The clock starts before either sign is shown, so its readings can serve as lower bounds for
    // how long they stayed.
    QElapsedTimer clock;
    clock.start();
    m_tile->showHandUp();
    m_tile->showTrophy(1);
    QVERIFY(!handUp->isHidden());
    QCOMPARE(handUp->styleSheet(), QString("border-image: url(:/res/classroom/chat/HandUp1.png)"));
    QCOMPARE(count->text(), QString("1"));
    QTRY_COMPARE_WITH_TIMEOUT(handUp->styleSheet(), QString("border-image: url(:/res/classroom/chat/HandUp2.png)"), 1000);

    // The polling above has already used part of the five seconds, so just the rest is waited for:
    // after 300 ms it is 4700.
    QTest::qWait(5000 - int(clock.elapsed()));
    m_tile->showHandUp();
    m_tile->showTrophy(2);
    QCOMPARE(count->text(), QString("2"));

    // Had the second call restarted the hand-up, it would hide at about 15 s, but this wait gives
    // up at about 12.
    QTRY_VERIFY_WITH_TIMEOUT(handUp->isHidden(), 7000);
    QVERIFY2(clock.elapsed() >= 10000 && clock.elapsed() < 11500, qPrintable(QString::number(clock.elapsed())));
    // At this point the first trophy's 10 s are over too, so a trophy still on show proves the
    // restart; it may hide from 15 s on.
    QVERIFY(!trophy->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(trophy->isHidden(), 7000);
    QVERIFY(count->isHidden());
    QVERIFY2(clock.elapsed() >= 15000, qPrintable(QString::number(clock.elapsed())));
}

KUVO_TEST_MAIN(tst_WidgetMedia)
#include "tst_WidgetMedia.moc"
