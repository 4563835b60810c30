/*
 * Opens one classroom window against a test world and checks its form through Qt Test. The slots
 * share that single window, opened in initTestCase and released in cleanupTestCase, and reach its
 * parts through findChild by object name. Nearly every check comes as a pair: a _data slot fills a
 * table of expectations and the slot of the same name runs once per row. Simple properties are
 * read from the widgets directly, while pictures, colours and bars are judged from pixels that
 * grab() renders. Qt Test runs the slots in the order they are declared, so the checks of the
 * opening state come before those that toggle, show or resize widgets.
 */
#include "ClassroomWorld.h"

#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "core/Clock.h"

#include "TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QColor>
#include <QImage>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>

// The classroom window's form: the widgets every other part of the classroom reaches
// by object name, their texts, tooltips and shortcuts, and what shows when it opens.
class tst_DialogClassroomLayout : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first check and cleanupTestCase once after the last. A
    // failed assertion in here skips the checks in between, which is why they use m_window without
    // testing it for null.
    void initTestCase();
    void cleanupTestCase();

    // Qt Test ties the two slots together by name: the _data slot has to be called exactly like
    // its check plus the suffix, or the check runs without rows and its QFETCH calls find nothing.
    void namedWidgetsExist_data();
    void namedWidgetsExist();
    void buttonTextsTooltipsAndShortcuts_data();
    void buttonTextsTooltipsAndShortcuts();
    // The start state slots read the window as it opened. A slot that changes visibility, checked
    // states or values belongs below them, because the window is not reopened between slots.
    void startStateShowsOnlyWhatServesEveryone_data();
    void startStateShowsOnlyWhatServesEveryone();
    void startStateValues();
    void boardShowsBackgroundPage();
    void picturesShowAsGiven_data();
    void picturesShowAsGiven();
    void textsShowAsGiven_data();
    void textsShowAsGiven();
    void colourButtonsShowTheirColours_data();
    void colourButtonsShowTheirColours();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void barsShowAsGiven_data();
    void barsShowAsGiven();

private:
    ClassroomWorld m_world;
    // Set once from m_world.open() and shared by all the checks. This class does not delete it;
    // cleanupTestCase only asks m_world to close.
    DialogClassroom *m_window = nullptr;
};

void tst_DialogClassroomLayout::initTestCase()
{
    QString error;
    // The error text becomes the failure message, so a world that did not start is reported with
    // its own reason and neither login nor open is tried.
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
    // Widgets in this list are held only to being a QWidget, so a container may change to a QFrame
    // or a custom class without failing its row. The lists below name a more specific class
    // because other code or other checks here use that class's interface.
    const QStringList widgets{"WidgetTitle", "WidgetTitleLeft", "WidgetTitleRight", "widgetClose", "WidgetMediaAll",
                              "SAWContentsMedia", "WidgetBottom", "WidgetBottomLeft", "WidgetBottomRight",
                              "WidgetPictureTool", "WidgetBackground", "WidgetTool", "WidgetToolTop", "WidgetPen",
                              "WidgetWords", "WidgetHandup", "WidgetOnlineAddress", "WidgetCut", "WidgetVPOperate",
                              "SWBPageBoard", "SWBPageTeaching", "SWBPageBackground", "SWBPageVideoPlayer",
                              "SWBPageAudioPlayer"};
    for (const QString &name : widgets)
        QTest::newRow(qPrintable(name)) << name << "QWidget";
    // Rows built from C strings still fit the QString columns: Qt Test converts a const char * to
    // QString, reading it as UTF-8. The same conversion carries the Chinese literals in the later
    // tables.
    for (const char *name : {"LabelName", "LabelDuration", "LabelClassMode", "LabelHandupStatus", "LabelTrophyTip",
                             "LabelNetStatus", "LabelPage", "LabelVPTimeCurrent", "LabelVPStatus", "LabelShareWX"})
        QTest::newRow(name) << name << "QLabel";
    for (const char *name : {"RButtonCoach", "RButtonTeaching", "RButtonHighQuality"})
        QTest::newRow(name) << name << "QRadioButton";
    for (const char *name : {"CBoxByPass", "CBoxRecord"})
        QTest::newRow(name) << name << "QCheckBox";
    for (int i = 1; i <= 4; ++i)
        QTest::newRow(qPrintable(QString("WMediaTeaching%1").arg(i))) << QString("WMediaTeaching%1").arg(i) << "WidgetMedia";
    // Pen and words panels number their buttons alike from 1, so i = 5 yields PButtonPenColor_5
    // and PButtonWordsColor_5. The two loops give 24 colour rows and 16 width and font rows.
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
    // WidgetBoard and SWidgetBoard are two different objects: the first is the drawing board
    // class, the second the stack whose pages boardShowsBackgroundPage examines.
    QTest::newRow("board") << "WidgetBoard" << "WidgetBlackboard";
}

void tst_DialogClassroomLayout::namedWidgetsExist()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    // Searching as QObject finds the object by name whatever its class, so a missing name and a
    // wrong class fail separately. The search covers all descendants, not just direct children.
    QObject *widget = m_window->findChild<QObject *>(name);
    QVERIFY2(widget, qPrintable(name));
    // inherits() walks the meta object chain and so accepts subclasses: a QSpinBox would pass a
    // row asking for QWidget. On failure the message gives the class actually found.
    QVERIFY2(widget->inherits(qPrintable(className)), widget->metaObject()->className());
}

void tst_DialogClassroomLayout::buttonTextsTooltipsAndShortcuts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("isCheckable");
    // The empty tooltip here only fills the column; the check leaves out the tooltip of
    // PButtonStartClass. In the other rows an empty string is a real expectation: the button must
    // have no text, tooltip or shortcut.
    QTest::newRow("start") << "PButtonStartClass" << "" << "" << "" << true;
    QTest::newRow("member list") << "PButtonUserList" << "" << "用户列表" << "" << true;
    QTest::newRow("minimise") << "PButtonMinimize" << "—" << "" << "" << false;
    QTest::newRow("close") << "PButtonClose" << "×" << "" << "" << true;
    QTest::newRow("left") << "PButtonLeft" << "<" << "" << "" << false;
    QTest::newRow("blackboard") << "PButtonBlackWhite" << "" << "黑板" << "" << false;
    QTest::newRow("cloud") << "PButtonCloud" << "" << "云盘" << "" << true;
    // Where a button has a shortcut, its tooltip spells it out too. Changing the key means
    // changing both columns, since they are compared independently.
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
    // Looking up the abstract base lets one table serve push buttons and other button classes. An
    // object with the right name that is no button gives null and fails on the next line.
    auto *button = m_window->findChild<QAbstractButton *>(name);
    QVERIFY2(button, qPrintable(name));
    QCOMPARE(button->text(), text);
    if (name != "PButtonStartClass")  // set at run time
        QCOMPARE(button->toolTip(), toolTip);
    // toString() uses the portable format by default, so Ctrl+Alt+X compares equal whatever the
    // platform or language calls its keys. A button without a shortcut gives an empty string.
    QCOMPARE(button->shortcut().toString(), shortcut);
    QCOMPARE(button->isCheckable(), isCheckable);
}

void tst_DialogClassroomLayout::startStateShowsOnlyWhatServesEveryone_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isHidden");
    QTest::addColumn<bool>("isFloating");  // a pop-up panel over the window, out of the form's layouts
    // Three groups follow: controls inside the form that start hidden, panels over the window that
    // start hidden, and WidgetTool, the one row that must be visible from the start.
    for (const char *name : {"WidgetPictureTool", "PButtonSharePicture", "PButtonBlackWhite", "PButtonPen",
                             "PButtonWords", "PButtonToolCut", "PButtonRevoke", "PButtonToolClear", "PButtonLaser",
                             "PButtonShareDesktop", "PButtonCloudShareVA", "PButtonCloseShareVA", "PButtonAnswerMachine",
                             "WidgetMediaAll", "LabelDuration", "PButtonStartClass", "RButtonCoach", "RButtonTeaching",
                             "RButtonHighQuality", "LabelClassMode", "PButtonLeft", "PButtonRight", "CBoxByPass",
                             "CBoxRecord"})
        QTest::newRow(name) << name << true << false;
    for (const char *name : {"WidgetPen", "WidgetWords", "WidgetHandup", "WidgetVPOperate", "WidgetOnlineAddress",
                             "LabelTrophyTip", "WidgetCut"})
        QTest::newRow(name) << name << true << true;
    QTest::newRow("WidgetTool") << "WidgetTool" << false << true;
}

void tst_DialogClassroomLayout::startStateShowsOnlyWhatServesEveryone()
{
    QFETCH(QString, name);
    QFETCH(bool, isHidden);
    QFETCH(bool, isFloating);
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    // The two calls differ. isHidden() tells whether the widget itself is hidden, whereas
    // isVisible() also needs every ancestor to be shown. A control that is out of sight merely
    // because its parent is hidden would therefore fail a hidden row, and WidgetTool passes only
    // if the window and all parents between are shown.
    QCOMPARE(widget->isHidden(), isHidden);
    QCOMPARE(widget->isVisible(), !isHidden);
    // A layout reparents its widgets to the widget it manages, so a floating panel has to be a
    // direct child of the window to be placed freely over it. Rows with false leave the parent
    // unchecked.
    if (isFloating)
        QCOMPARE(widget->parentWidget(), m_window);
}

void tst_DialogClassroomLayout::startStateValues()
{
    // The lookups are dereferenced at once; the names used in this slot are all rows of
    // namedWidgetsExist, which reports a missing one by name.
    QVERIFY(!m_window->findChild<QCheckBox *>("CBoxRecord")->isChecked());
    QVERIFY(m_window->findChild<QRadioButton *>("RButtonCoach")->isChecked());
    QCOMPARE(m_window->findChild<QLabel *>("LabelName")->text(), QString("初二数学提高班"));
    // The upper limit of the page box is part of the form: QSpinBox clamps larger values to its
    // maximum, so a lower limit would make later pages unreachable through it.
    QCOMPARE(m_window->findChild<QSpinBox *>("SBoxPages")->maximum(), 1000);
    QCOMPARE(m_window->windowTitle(), QString("互动教室"));
}

void tst_DialogClassroomLayout::boardShowsBackgroundPage()
{
    auto *board = m_window->findChild<QStackedWidget *>("SWidgetBoard");
    QCOMPARE(board->currentWidget()->objectName(), QString("SWBPageBackground"));
    // Count, first and last page together pin the ends of the stack, so inserting, removing or
    // moving a page at either end is noticed by code that selects pages by index.
    QCOMPARE(board->count(), 5);
    QCOMPARE(board->widget(0)->objectName(), QString("SWBPageBoard"));
    QCOMPARE(board->widget(4)->objectName(), QString("SWBPageAudioPlayer"));
    // The picture is set through the style sheet, so its file name is searched for there; the rest
    // of the style sheet may change freely.
    QVERIFY(m_window->findChild<QWidget *>("WidgetBackground")->styleSheet().contains("老师（未开始上课）.png"));
}

void tst_DialogClassroomLayout::picturesShowAsGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isChecked");
    QTest::addColumn<QString>("picture");
    const QString classroom = ":/res/classroom/";
    // The second picture of a button that cannot be checked never shows: only the
    // checkable ones have a checked row.
    const QList<QStringList> buttons{
        {"PButtonStartClass", "OpenClass.png", "OpenClass_hover.png"},
        {"PButtonUserList", "辅导模式_用户列表.png", "classroom_userlist.png"},
        {"PButtonHandUp", "举手.png", "举手中.png"},
        {"PButtonBlackWhite", "辅导模式_教学工具_黑板白板.png", ""},
        {"PButtonCloud", "辅导模式_云盘.png", "clounddisk.png"},
        {"PButtonSharePicture", "辅导模式_教学工具_共享图片.png", ""},
        {"PButtonToolCut", "辅导模式_截图.png", ""},
        {"PButtonPen", "笔_1.png", "pen_click.png"},
        {"PButtonWords", "文字_1.png", "text_clicked.png"},
        {"PButtonLaser", "辅导模式_激光笔.png", "Laserpointer_clicked.png"},
        {"PButtonRevoke", "辅导模式_撤销.png", ""},
        {"PButtonToolClear", "辅导模式_清空.png", ""},
        {"PButtonShareDesktop", "教学模式_共享桌面.png", ""},
        {"PButtonCloudShareVA", "辅导模式_云盘.png", ""},
        {"PButtonCloseShareVA", "教学模式_共享视频_默认.png", ""},
        {"PButtonAnswer", "辅导模式_答疑.png", "Answerer.png"},
        {"PButtonAnswerMachine", "辅导模式_教学工具_答题器.png", ""},
        {"PButtonScale", "缩放.png", "缩放_点击.png"},
        {"PButtonDrag", "拖拽.png", "拖拽_点击.png"},
        {"PButtonRotate", "顺时针旋转_点击.png", ""},
        {"PButtonPrev", "上一页.png", ""},
        {"PButtonNext", "下一页_点击.png", ""},
        {"PButtonShareQQ", "QQ共享.png", ""},
    };
    for (const QStringList &button : buttons) {
        // PButtonPen, for example, gives the row "PButtonPen" expecting 笔_1.png and the row
        // "PButtonPen checked" expecting pen_click.png, while PButtonRevoke gives just the first
        // kind.
        QTest::newRow(qPrintable(button.at(0))) << button.at(0) << false << classroom + button.at(1);
        if (!button.at(2).isEmpty())
            QTest::newRow(qPrintable(button.at(0) + " checked")) << button.at(0) << true << classroom + button.at(2);
    }
    // The play button stands outside the list because its pictures lie under another resource
    // folder than the prefix used there.
    QTest::newRow("PButtonVPPlayPause") << "PButtonVPPlayPause" << false << ":/res/record_play/播放.png";
    QTest::newRow("PButtonVPPlayPause checked") << "PButtonVPPlayPause" << true << ":/res/record_play/暂停.png";
}

// Each picture shows over the whole widget: of the picture's opaque pixels, stretched to
// the widget, nearly all come out in the widget's own rendering. A widget without its
// picture (a blank button) matches none.
void tst_DialogClassroomLayout::picturesShowAsGiven()
{
    QFETCH(QString, name);
    QFETCH(bool, isChecked);
    QFETCH(QString, picture);
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    auto *button = qobject_cast<QAbstractButton *>(widget);
    // The checked state is remembered and put back straight after the grab, before any assertion.
    // QVERIFY2 and QCOMPARE return from the slot on failure, so restoring later would leave the
    // button switched for the rows that follow. setChecked has no effect on a button that is not
    // checkable.
    const bool wasChecked = button && button->isChecked();
    if (button)
        button->setChecked(isChecked);
    // Style sheets are applied when a widget is polished, normally on its first show. Many of
    // these buttons are hidden, so it is requested here.
    widget->ensurePolished();
    const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    if (button)
        button->setChecked(wasChecked);
    // The size is read after the grab, because grabbing a hidden widget can lay it out first and
    // change its size. The picture is stretched without keeping its proportions, to fill the
    // widget exactly.
    const QImage expected = QImage(picture).scaled(widget->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_ARGB32);
    // A wrong resource path gives a null QImage, which stays null through scaling and conversion,
    // so the row fails with the path as its message.
    QVERIFY2(!expected.isNull(), qPrintable(picture));
    // Equal sizes let one x and y address the same spot in both images in the loops below. A grab
    // at a device pixel ratio of 2 would be twice as wide and high and would stop here.
    QCOMPARE(shown.size(), expected.size());
    // What the widget shows where its picture is clear is what the picture lies on; the
    // picture's edges blend into it.
    QRgb underneath = qRgb(0, 0, 0);
    // One index walks the picture row by row: at width 30, i = 65 is x = 5, y = 2. The first fully
    // clear pixel supplies the background sample, which assumes one even colour behind the
    // picture. With no clear pixel it stays black, which makes no difference to opaque pixels.
    for (int i = 0; i < expected.width() * expected.height(); ++i) {
        if (qAlpha(expected.pixel(i % expected.width(), i / expected.width())) == 0) {
            underneath = shown.pixel(i % expected.width(), i / expected.width());
            break;
        }
    }
    // Ordinary alpha blending for one channel in integers. A value of 200 over 100 at alpha 128
    // gives (25600 + 12700) / 255 = 150; at alpha 255 the upper value comes back unchanged.
    const auto blend = [](int over, int under, int alpha) { return (over * alpha + under * (255 - alpha)) / 255; };
    int covered = 0;
    int alike = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb want = expected.pixel(x, y);
            const int alpha = qAlpha(want);
            // Pixels less than about a quarter opaque show mostly background and would match even
            // without the picture, so they count neither for nor against it.
            if (alpha < 64)
                continue;
            ++covered;
            const QRgb got = shown.pixel(x, y);
            // The three channel differences are added, leaving room for scaling and rounding: 30
            // off in each channel makes 90 and still counts as alike, 34 in each makes 102 and
            // does not.
            if (qAbs(qRed(got) - blend(qRed(want), qRed(underneath), alpha))
                    + qAbs(qGreen(got) - blend(qGreen(want), qGreen(underneath), alpha))
                    + qAbs(qBlue(got) - blend(qBlue(want), qBlue(underneath), alpha)) < 100)
                ++alike;
        }
    }
    // Without this a fully clear picture would pass the next check as 0 >= 0.
    QVERIFY2(covered > 0, qPrintable(picture));
    // At least 80 percent must match, written in whole numbers: of 1000 covered pixels 800 are
    // enough and 799 are not.
    QVERIFY2(alike * 10 >= covered * 8, qPrintable(QString("%1 of %2 pixels").arg(alike).arg(covered)));
}

void tst_DialogClassroomLayout::textsShowAsGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QString>("family");  // empty: not given
    QTest::addColumn<QString>("size");    // "12px", "11pt"; empty: not given
    // Colours shared by several rows are named once; the others stand in their own row.
    const QColor white(255, 255, 255);
    const QColor page(50, 157, 214);
    QTest::newRow("LabelName") << "LabelName" << white << "黑体" << "";
    QTest::newRow("LabelDuration") << "LabelDuration" << white << "黑体" << "";
    // A checked or hovered state's colour shows only while painting: the rows give the
    // colour of the state at rest.
    QTest::newRow("RButtonCoach") << "RButtonCoach" << white << "黑体" << "12px";
    QTest::newRow("RButtonTeaching") << "RButtonTeaching" << white << "黑体" << "12px";
    QTest::newRow("LabelClassMode") << "LabelClassMode" << QColor(255, 85, 0) << "" << "";
    QTest::newRow("PButtonStartClass") << "PButtonStartClass" << QColor(0x66, 0x66, 0x66) << "黑体" << "11pt";
    QTest::newRow("CBoxByPass") << "CBoxByPass" << white << "黑体" << "9pt";
    QTest::newRow("CBoxRecord") << "CBoxRecord" << white << "黑体" << "9pt";
    QTest::newRow("PButtonMinimize") << "PButtonMinimize" << white << "黑体" << "12px";
    QTest::newRow("PButtonClose") << "PButtonClose" << white << "黑体" << "14px";
    QTest::newRow("PButtonLeft") << "PButtonLeft" << white << "宋体" << "16pt";
    QTest::newRow("PButtonRight") << "PButtonRight" << white << "宋体" << "16pt";
    QTest::newRow("LabelHandupStatus") << "LabelHandupStatus" << QColor(146, 148, 154) << "微软雅黑" << "";
    QTest::newRow("LabelTrophyTip") << "LabelTrophyTip" << white << "黑体" << "32px";
    QTest::newRow("PButtonCutNormal") << "PButtonCutNormal" << QColor(0x66, 0x66, 0x66) << "黑体" << "12px";
    QTest::newRow("PButtonCutHide") << "PButtonCutHide" << QColor(0x66, 0x66, 0x66) << "黑体" << "12px";
    QTest::newRow("LabelVPTimeCurrent") << "LabelVPTimeCurrent" << white << "" << "18px";
    QTest::newRow("LabelVPStatus") << "LabelVPStatus" << QColor(255, 0, 0) << "" << "18px";
    QTest::newRow("Label_3") << "Label_3" << white << "" << "";
    QTest::newRow("LabelNetStatus") << "LabelNetStatus" << QColor(45, 127, 255) << "" << "";
    QTest::newRow("SBoxPages") << "SBoxPages" << page << "黑体" << "18px";
    QTest::newRow("LabelPage") << "LabelPage" << page << "黑体" << "16px";
    QTest::newRow("PButtonGo") << "PButtonGo" << page << "黑体" << "18px";
    // These two labels are looked up by the plain names label and label_2. findChild compares
    // names by case, so Label_3 above is a separate name.
    QTest::newRow("share to QQ") << "label" << QColor(47, 151, 242) << "" << "11pt";
    QTest::newRow("share to WeChat") << "label_2" << QColor(222, 222, 222) << "" << "11pt";
    const QColor size(162, 162, 162);
    for (int i = 1; i <= 4; ++i) {
        const QString words = QString("PButtonWordsFont_%1").arg(i);
        QTest::newRow(qPrintable(words)) << words << size << "微软雅黑" << "11pt";
        const QString pen = QString("PButtonPenWidth_%1").arg(i);
        // The pen width captions grow with the width they stand for: 9 + 5 * i gives 14pt, 19pt,
        // 24pt and 29pt for buttons 1 to 4. The words font captions all keep 11pt.
        QTest::newRow(qPrintable(pen)) << pen << size << "" << QString("%1pt").arg(9 + 5 * i);
    }
}

void tst_DialogClassroomLayout::textsShowAsGiven()
{
    QFETCH(QString, name);
    QFETCH(QColor, colour);
    QFETCH(QString, family);
    QFETCH(QString, size);
    auto *widget = m_window->findChild<QWidget *>(name);
    QVERIFY2(widget, qPrintable(name));
    // Polishing moves the style sheet's colour and font into the widget's palette and font. For a
    // widget not shown yet, the values read below could otherwise still be the defaults.
    widget->ensurePolished();
    // Labels and buttons keep their text colour under different palette roles; asking the widget
    // for its foreground role makes one line fit both.
    QCOMPARE(widget->palette().color(widget->foregroundRole()), colour);
    if (!family.isEmpty())
        QCOMPARE(widget->font().family(), family);
    // The unit is tested along with the number: a font set in points reports a pixel size of -1
    // and the other way round. "12px" loses its last two characters and compares as 12. An empty
    // size enters neither branch.
    if (size.endsWith("px"))
        QCOMPARE(widget->font().pixelSize(), size.chopped(2).toInt());
    else if (size.endsWith("pt"))
        QCOMPARE(widget->font().pointSize(), size.chopped(2).toInt());
}

void tst_DialogClassroomLayout::colourButtonsShowTheirColours_data()
{
    QTest::addColumn<QString>("panel");
    QTest::addColumn<int>("number");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QColor>("frame");
    // The board's colours by button, numbered row by row; the fifth is checked at first.
    const QList<QColor> colours{{255, 255, 255}, {155, 155, 155}, {46, 48, 56},  {0, 0, 0},
                                {253, 44, 10},   {255, 110, 0},   {255, 212, 0}, {152, 205, 70},
                                {0, 215, 209},   {0, 151, 240},   {139, 109, 194}, {255, 155, 158}};
    for (const QString &panel : {QString("Pen"), QString("Words")}) {
        for (int number = 1; number <= 12; ++number) {
            QTest::newRow(qPrintable(QString("%1 %2").arg(panel).arg(number)))
                << panel << number << colours.at(number - 1)
                << (number == 5 ? QColor(0, 200, 255) : QColor(111, 111, 111));
        }
    }
}

// A teacher picks a colour by sight: each colour button shows the colour it gives the
// board, framed grey, and the chosen one framed blue.
void tst_DialogClassroomLayout::colourButtonsShowTheirColours()
{
    QFETCH(QString, panel);
    QFETCH(int, number);
    QFETCH(QColor, colour);
    QFETCH(QColor, frame);
    // The panel name completes both lookups: "Pen" with number 5 leads to WidgetPen and, inside
    // it, PButtonPenColor_5.
    auto *widget = m_window->findChild<QWidget *>("Widget" + panel);
    auto *button = widget->findChild<QWidget *>(QString("PButton%1Color_%2").arg(panel).arg(number));
    QVERIFY(button);
    // The whole panel is rendered rather than the single button, so the button's geometry can
    // serve as image coordinates. That holds as long as the panel is the button's direct parent,
    // because geometry() is relative to the parent.
    const QImage shown = widget->grab().toImage();
    const QRect place = button->geometry();
    QCOMPARE(QColor(shown.pixel(place.center())), colour);
    // The frame is sampled in the button's leftmost column at half height, away from the corners.
    // The expected frames rely on the opening choice of colour still standing.
    QCOMPARE(QColor(shown.pixel(place.left(), place.center().y())), frame);
}

void tst_DialogClassroomLayout::captionsShowWhole_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"CBoxByPass", "CBoxRecord", "RButtonCoach", "RButtonTeaching", "RButtonHighQuality"})
        QTest::newRow(name) << name;
}

// The title bar as the runner of a class sees it, every control shown: each caption gets
// the width its text, indicator and margins take.
void tst_DialogClassroomLayout::captionsShowWhole()
{
    QFETCH(QString, name);
    // PButtonStartClass is shown although it has no row of its own: it takes room in the bar and
    // so narrows what is left for the captions.
    const QStringList shownInClass{"CBoxByPass", "CBoxRecord", "PButtonStartClass", "RButtonCoach", "RButtonTeaching",
                                   "RButtonHighQuality"};
    QList<QWidget *> shown;
    for (const QString &each : shownInClass) {
        QWidget *control = m_window->findChild<QWidget *>(each);
        // Only controls that were hidden are noted, so that exactly these are hidden again
        // afterwards and a control already on show stays so.
        if (control->isHidden()) {
            control->show();
            shown << control;
        }
    }
    // The window at the form's size; on a desktop it is wider still.
    const QSize size = m_window->size();
    m_window->resize(1413, 905);
    QWidget *bar = m_window->findChild<QWidget *>("WidgetTitle");
    // Showing a widget only posts a layout request, which would wait for the event loop.
    // Activating the bar's layout and then the nested ones settles the widths now; without it the
    // old widths might be measured.
    bar->layout()->activate();
    for (QLayout *inner : bar->findChildren<QLayout *>())
        inner->activate();
    auto *caption = m_window->findChild<QAbstractButton *>(name);
    QVERIFY2(caption, qPrintable(name));
    // Both widths are taken while all controls are shown and the window has the form's size. The
    // comparison waits until the controls and the size are restored, so a caption that is too
    // narrow does not spoil the next row.
    const int width = caption->width();
    const int needed = caption->sizeHint().width();
    for (QWidget *control : shown)
        control->hide();
    m_window->resize(size);
    QVERIFY2(width >= needed, qPrintable(QString("%1 px of %2").arg(width).arg(needed)));
}

void tst_DialogClassroomLayout::barsShowAsGiven_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("place");  // on the bar as the rows below set it up
    QTest::addColumn<QColor>("colour");
    // The player's time bar, 400 wide, at half: blue before its handle, white after.
    QTest::newRow("time bar before its handle") << "SliderVPTime" << QPoint(40, 20) << QColor(32, 170, 231);
    QTest::newRow("time bar after its handle") << "SliderVPTime" << QPoint(360, 20) << QColor(255, 255, 255);
    // The strip's scroll bar, 100 high, a page as long as the range: its grey handle.
    QTest::newRow("strip scroll bar") << "SAreaMedia" << QPoint(5, 10) << QColor(155, 155, 155);
}

void tst_DialogClassroomLayout::barsShowAsGiven()
{
    QFETCH(QString, name);
    QFETCH(QPoint, place);
    QFETCH(QColor, colour);
    QWidget *bar = nullptr;
    // The typed lookup picks the branch: SliderVPTime is found as a slider, while SAreaMedia is
    // not one and goes on to the scroll area. If neither fits, bar stays null and the check below
    // names the row.
    if (auto *slider = m_window->findChild<QSlider *>(name)) {
        slider->resize(400, 40);
        slider->setValue(50);
        bar = slider;
    } else if (auto *strip = m_window->findChild<QScrollArea *>(name)) {
        QScrollBar *scrollBar = strip->verticalScrollBar();
        scrollBar->ensurePolished();
        // The width of 10 comes from the style sheet, so the bar has to be polished before its
        // size hint is read. The resize below uses the same width, which puts x = 5 in the middle.
        QCOMPARE(scrollBar->sizeHint().width(), 10);
        scrollBar->resize(10, 100);
        scrollBar->setRange(0, 100);
        scrollBar->setPageStep(100);
        bar = scrollBar;
    }
    QVERIFY2(bar, qPrintable(name));
    // Neither sizes nor values are put back afterwards. Each row sets what it needs itself and
    // this slot is declared last; a slot added below it would meet the resized bars.
    QCOMPARE(QColor(bar->grab().toImage().pixel(place)), colour);
}

// The test class with its Q_OBJECT macro is declared in a .cpp, so the moc output has to be
// included at the end, where the class is already complete.
KUVO_TEST_MAIN(tst_DialogClassroomLayout)
#include "tst_DialogClassroomLayout.moc"
