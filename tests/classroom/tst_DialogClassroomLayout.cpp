#include "ClassroomWorld.h"

#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "core/Clock.h"

#include "TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

// The classroom window's form: the widgets every other part of the classroom reaches
// by object name, their texts, tooltips and shortcuts, and what shows when it opens.
class tst_DialogClassroomLayout : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();

    void namedWidgetsExist_data();
    void namedWidgetsExist();
    void buttonTextsTooltipsAndShortcuts_data();
    void buttonTextsTooltipsAndShortcuts();
    void startStateHidesClassControls();
    void boardShowsBackgroundPage();

private:
    ClassroomWorld m_world;
    DialogClassroom *m_window = nullptr;
};

void tst_DialogClassroomLayout::initTestCase()
{
    QString error;
    QVERIFY2(m_world.start(&error), qPrintable(error));
    m_world.login(1002);
    m_window = m_world.open(m_world.courseJoinInfo());
    QVERIFY(m_window);
}

void tst_DialogClassroomLayout::cleanupTestCase()
{
    m_world.close();
}

void tst_DialogClassroomLayout::namedWidgetsExist_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    const QStringList widgets{"WidgetTitle", "WidgetTitleLeft", "WidgetTitleRight", "widgetClose", "WidgetMediaAll",
                              "SAWContentsMedia", "WidgetBottom", "WidgetBottomLeft", "WidgetBottomRight",
                              "WidgetPictureTool", "WidgetBackground", "WidgetTool", "WidgetToolTop", "WidgetPen",
                              "WidgetWords", "WidgetHandup", "WidgetOnlineAddress", "WidgetCut", "WidgetVPOperate",
                              "SWBPageBoard", "SWBPageTeaching", "SWBPageBackground", "SWBPageVideoPlayer",
                              "SWBPageAudioPlayer"};
    for (const QString &name : widgets)
        QTest::newRow(qPrintable(name)) << name << "QWidget";
    for (const char *name : {"LabelName", "LabelDuration", "LabelClassMode", "LabelHandupStatus", "LabelTrophyTip",
                             "LabelNetStatus", "LabelPage", "LabelVPTimeCurrent", "LabelVPStatus", "LabelShareWX"})
        QTest::newRow(name) << name << "QLabel";
    for (const char *name : {"RButtonCoach", "RButtonTeaching", "RButtonHighQuality"})
        QTest::newRow(name) << name << "QRadioButton";
    for (const char *name : {"CBoxByPass", "CBoxRecord"})
        QTest::newRow(name) << name << "QCheckBox";
    for (int i = 1; i <= 4; ++i)
        QTest::newRow(qPrintable(QString("WMediaTeaching%1").arg(i))) << QString("WMediaTeaching%1").arg(i) << "WidgetMedia";
    for (int i = 1; i <= 12; ++i) {
        QTest::newRow(qPrintable(QString("pen colour %1").arg(i))) << QString("PButtonPenColor_%1").arg(i) << "QPushButton";
        QTest::newRow(qPrintable(QString("words colour %1").arg(i))) << QString("PButtonWordsColor_%1").arg(i) << "QPushButton";
    }
    for (int i = 1; i <= 4; ++i) {
        QTest::newRow(qPrintable(QString("pen width %1").arg(i))) << QString("PButtonPenWidth_%1").arg(i) << "QPushButton";
        QTest::newRow(qPrintable(QString("words font %1").arg(i))) << QString("PButtonWordsFont_%1").arg(i) << "QPushButton";
    }
    QTest::newRow("SWidgetBoard") << "SWidgetBoard" << "QStackedWidget";
    QTest::newRow("SAreaMedia") << "SAreaMedia" << "QScrollArea";
    QTest::newRow("SBoxPages") << "SBoxPages" << "QSpinBox";
    QTest::newRow("SliderVPTime") << "SliderVPTime" << "QSlider";
    QTest::newRow("board") << "WidgetBoard" << "WidgetBlackboard";
}

void tst_DialogClassroomLayout::namedWidgetsExist()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QObject *widget = m_window->findChild<QObject *>(name);
    QVERIFY2(widget, qPrintable(name));
    QVERIFY2(widget->inherits(qPrintable(className)), widget->metaObject()->className());
}

void tst_DialogClassroomLayout::buttonTextsTooltipsAndShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("isCheckable");
    QTest::newRow("start") << "PButtonStartClass" << "" << "" << "" << true;
    QTest::newRow("member list") << "PButtonUserList" << "" << "用户列表" << "" << true;
    QTest::newRow("minimise") << "PButtonMinimize" << "—" << "" << "" << false;
    QTest::newRow("close") << "PButtonClose" << "×" << "" << "" << true;
    QTest::newRow("left") << "PButtonLeft" << "<" << "" << "" << false;
    QTest::newRow("blackboard") << "PButtonBlackWhite" << "" << "黑板" << "" << false;
    QTest::newRow("cloud") << "PButtonCloud" << "" << "云盘" << "" << true;
    QTest::newRow("pen") << "PButtonPen" << "" << "画笔（Ctrl+P）" << "Ctrl+P" << true;
    QTest::newRow("words") << "PButtonWords" << "" << "文本工具（Ctrl+T）" << "Ctrl+T" << true;
    QTest::newRow("laser") << "PButtonLaser" << "" << "激光笔（Ctrl+L）" << "Ctrl+L" << true;
    QTest::newRow("revoke") << "PButtonRevoke" << "" << "撤销（Ctrl+Z）" << "Ctrl+Z" << false;
    QTest::newRow("clear") << "PButtonToolClear" << "" << "删除（Ctrl+D）" << "Ctrl+D" << false;
    QTest::newRow("share desktop") << "PButtonShareDesktop" << "" << "共享桌面" << "" << false;
    QTest::newRow("share media") << "PButtonCloudShareVA" << "" << "共享音视频" << "" << false;
    QTest::newRow("close media") << "PButtonCloseShareVA" << "" << "关闭音视频共享" << "" << false;
    QTest::newRow("answer") << "PButtonAnswer" << "" << "答疑" << "" << true;
    QTest::newRow("answer machine") << "PButtonAnswerMachine" << "" << "答题器" << "" << false;
    QTest::newRow("hand up") << "PButtonHandUp" << "" << "" << "" << true;
    QTest::newRow("cut") << "PButtonCutNormal" << "截图" << "截图（Ctrl+Alt+X）" << "Ctrl+Alt+X" << false;
    QTest::newRow("cut hidden") << "PButtonCutHide" << "截图时隐藏教室界面" << "截图时隐藏教室界面（Ctrl+Alt+C）"
                                << "Ctrl+Alt+C" << false;
    QTest::newRow("scale") << "PButtonScale" << "" << "适应窗口/支持拖拽" << "" << true;
    QTest::newRow("rotate") << "PButtonRotate" << "" << "顺时针90℃旋转" << "" << false;
    QTest::newRow("next") << "PButtonNext" << "" << "下一页" << "" << false;
    QTest::newRow("go") << "PButtonGo" << "GO" << "" << "" << false;
    QTest::newRow("play") << "PButtonVPPlayPause" << "" << "" << "" << true;
}

void tst_DialogClassroomLayout::buttonTextsTooltipsAndShortcuts()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, shortcut);
    QFETCH(bool, isCheckable);
    auto *button = m_window->findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QCOMPARE(button->text(), text);
    if (name != "PButtonStartClass")  // set at run time
        QCOMPARE(button->toolTip(), toolTip);
    QCOMPARE(button->shortcut().toString(), shortcut);
    QCOMPARE(button->isCheckable(), isCheckable);
}

void tst_DialogClassroomLayout::startStateHidesClassControls()
{
    for (const char *name : {"WidgetPictureTool", "PButtonSharePicture", "PButtonBlackWhite", "PButtonPen",
                             "PButtonWords", "PButtonToolCut", "PButtonRevoke", "PButtonToolClear", "PButtonLaser",
                             "PButtonShareDesktop", "PButtonCloudShareVA", "PButtonCloseShareVA", "PButtonAnswerMachine",
                             "WidgetMediaAll", "LabelDuration", "PButtonStartClass", "RButtonCoach", "RButtonTeaching",
                             "RButtonHighQuality", "LabelClassMode", "PButtonLeft", "PButtonRight", "CBoxByPass",
                             "CBoxRecord", "WidgetPen", "WidgetWords", "WidgetHandup", "WidgetVPOperate",
                             "WidgetOnlineAddress", "LabelTrophyTip", "WidgetCut"})
        QVERIFY2(m_window->findChild<QWidget *>(name)->isHidden(), name);
    // The pop-up panels float over the window.
    for (const char *name : {"WidgetPen", "WidgetWords", "WidgetTool", "WidgetHandup", "WidgetVPOperate",
                             "WidgetOnlineAddress", "LabelTrophyTip", "WidgetCut"})
        QCOMPARE(m_window->findChild<QWidget *>(name)->parentWidget(), m_window);
    QVERIFY(!m_window->findChild<QCheckBox *>("CBoxRecord")->isChecked());
    QVERIFY(m_window->findChild<QRadioButton *>("RButtonCoach")->isChecked());
    QVERIFY(m_window->findChild<QWidget *>("WidgetTool")->isVisible());
    QCOMPARE(m_window->findChild<QLabel *>("LabelName")->text(), QString("初二数学提高班"));
    QCOMPARE(m_window->findChild<QSpinBox *>("SBoxPages")->maximum(), 1000);
    QCOMPARE(m_window->windowTitle(), QString("互动教室"));
}

void tst_DialogClassroomLayout::boardShowsBackgroundPage()
{
    auto *board = m_window->findChild<QStackedWidget *>("SWidgetBoard");
    QCOMPARE(board->currentWidget()->objectName(), QString("SWBPageBackground"));
    QCOMPARE(board->count(), 5);
    QCOMPARE(board->widget(0)->objectName(), QString("SWBPageBoard"));
    QCOMPARE(board->widget(4)->objectName(), QString("SWBPageAudioPlayer"));
    QVERIFY(m_window->findChild<QWidget *>("WidgetBackground")->styleSheet().contains("老师（未开始上课）.png"));
}

KUVO_TEST_MAIN(tst_DialogClassroomLayout)
#include "tst_DialogClassroomLayout.moc"
