// The form's start state and its style sheets.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include <QButtonGroup>
#include <QStringList>

namespace {

// Each sheet uses the bare QWidget selector, so it also matches widgets inside the one it is set
// on. The border-image stretches the picture to the widget's size. The Chinese file names are
// ordinary literals that Qt reads as UTF-8, so this source has to stay saved in that encoding or
// the pictures are not found.
const char *const kTeacherBackground = "QWidget{border-image: url(:/res/classroom/老师（未开始上课）.png);}";
const char *const kStudentBackground = "QWidget{border-image: url(:/res/classroom/学生（未开始上课）.png);}";

// A button that shows a picture of ":/res/classroom/", and another one while checked.
QString pictureRule(const QString &name, const QString &picture, const QString &checkedPicture = QString())
{
    // Both values go in through one arg() call, which replaces %1 and %2 in a single pass. For
    // PButtonPrev and 上一页.png the result is
    // "QPushButton#PButtonPrev{border-image:url(:/res/classroom/上一页.png);}".
    QString style = QStringLiteral("QPushButton#%1{border-image:url(:/res/classroom/%2);}").arg(name, picture);
    // Without a second picture no :checked rule is written, and the button keeps its normal
    // picture while checked. With one, the :checked rule wins because its selector is more
    // specific than the plain one.
    if (!checkedPicture.isEmpty())
        style += QStringLiteral("QPushButton#%1:checked{border-image:url(:/res/classroom/%2);}").arg(name, checkedPicture);
    return style;
}

// A button of the tool column: its pictures on the column's hover colour.
QString pictureButton(const QString &name, const QString &picture, const QString &checkedPicture)
{
    // The hover rule sets only the background, which is painted beneath the border-image. The
    // normal or checked picture therefore stays, and the hover colour shows through its
    // transparent parts.
    return pictureRule(name, picture, checkedPicture) + QStringLiteral("QPushButton#%1:hover{background:rgb(59,60,66);}").arg(name);
}

// "QPushButton#<prefix>1,…,QPushButton#<prefix><count><state>": one selector for a row of
// numbered buttons in one state ("", ":hover", ":checked").
QString numbered(const QString &prefix, int count, const QString &state = QString())
{
    // The numbers start at 1 to match the object names in the form. With the prefix
    // PButtonPenWidth_, a count of 4 and ":hover", the list runs from
    // "QPushButton#PButtonPenWidth_1:hover" to "QPushButton#PButtonPenWidth_4:hover".
    QStringList selectors;
    for (int number = 1; number <= count; ++number)
        selectors << QStringLiteral("QPushButton#%1%2%3").arg(prefix).arg(number).arg(state);
    // The caller appends the braces itself, so one declaration block serves the whole row. A count
    // below 1 would give an empty selector and leave that block without a target.
    return selectors.join(QLatin1Char(','));
}

// The pen and words panels: the colours are the panel's picture, the colour buttons
// only frame them; the size buttons are their texts.
QString panelStyle()
{
    QString style = QStringLiteral("QWidget#WidgetWords,QWidget#WidgetPen{border-image:url(:/res/classroom/辅导模式_笔_背景.png);}");
    for (const QString &colours : {QStringLiteral("PButtonPenColor_"), QStringLiteral("PButtonWordsColor_")}) {
        // The border is 1 px wide in all three states and only its colour changes, so a button's
        // content does not shift when it is hovered or checked.
        style += numbered(colours, 12) + QStringLiteral("{background:transparent;border:1px solid rgb(111,111,111);}");
        style += numbered(colours, 12, QStringLiteral(":hover")) + QStringLiteral("{border:1px solid white;}");
        // :hover and :checked are equally specific, so the later rule decides. Keeping :checked
        // last leaves the chosen colour framed in blue even while the mouse is over it; swapping
        // the two lines would turn that frame white.
        style += numbered(colours, 12, QStringLiteral(":checked")) + QStringLiteral("{border:1px solid rgb(0,200,255);}");
    }
    for (const QString &sizes : {QStringLiteral("PButtonPenWidth_"), QStringLiteral("PButtonWordsFont_")}) {
        style += numbered(sizes, 4) + QStringLiteral("{color:rgb(162,162,162);background:transparent;border:none;}");
        // Here the frame belongs to hovering alone, and the checked rule below sets only the text
        // colour. A checked size under the mouse thus gets both the white text and the white
        // frame.
        style += numbered(sizes, 4, QStringLiteral(":hover")) + QStringLiteral("{border:1px solid white;}");
        style += numbered(sizes, 4, QStringLiteral(":checked")) + QStringLiteral("{color:white;}");
    }
    return style;
}

// The picture tools under the board and the page controls beside them.
QString pictureToolStyle()
{
    // Rotate, previous and next pass no checked picture and so look the same in either state.
    // Scale and drag have a second picture that shows which of them is switched on.
    return pictureRule("PButtonScale", "缩放.png", "缩放_点击.png") + pictureRule("PButtonDrag", "拖拽.png", "拖拽_点击.png")
           + pictureRule("PButtonRotate", "顺时针旋转_点击.png") + pictureRule("PButtonPrev", "上一页.png")
           + pictureRule("PButtonNext", "下一页_点击.png")
           + "QSpinBox#SBoxPages,QPushButton#PButtonGo{font:18px \"黑体\";color:rgb(50,157,214);"
             "border:1px solid rgb(50,157,214);background:transparent;}"
             "QLabel#LabelPage{font:16px \"黑体\";color:rgb(50,157,214);}";
}

// The two screenshot choices: one block with its outer corners rounded.
QString cutStyle()
{
    // The corner radii stand in rules of their own, apart from the colours. The hover rule does
    // not mention them, so the rounding survives it: 4 px at the top of the first button and at
    // the bottom of the second, with the edges between them square.
    return "QPushButton#PButtonCutNormal,QPushButton#PButtonCutHide{font:12px \"黑体\";color:#666666;"
           "background:#eaeaea;border:none;}"
           "QPushButton#PButtonCutNormal:hover,QPushButton#PButtonCutHide:hover{color:white;background:#2D9DFF;}"
           "QPushButton#PButtonCutNormal{border-top-left-radius:4px;border-top-right-radius:4px;}"
           "QPushButton#PButtonCutHide{border-bottom-left-radius:4px;border-bottom-right-radius:4px;}";
}

} // namespace

// Shows the picture for staff or for everybody else and brings its page to the front of the board.
// Every call switches the board to that page, whatever it showed before, so a call in the middle
// of a lesson would cover the current board.
void DialogClassroom::setBackground(bool isStaff)
{
    // The sheet is set on the widget itself, so it is kept when applyStyle() replaces the dialog's
    // sheet, and it takes precedence where the two conflict.
    ui->WidgetBackground->setStyleSheet(isStaff ? kTeacherBackground : kStudentBackground);
    ui->SWidgetBoard->setCurrentWidget(ui->SWBPageBackground);
}

// Puts the form into its state before a class: the class tools hidden, the panels detached and the
// coaching scene selected. It needs the widgets of the form to exist already, and it belongs to
// the set-up of the window, as each call creates another button group.
void DialogClassroom::setStartState()
{
    // The list type is spelled out because the widgets are of different classes, from which a bare
    // braced list could not deduce one pointer type. A widget hidden explicitly stays hidden when
    // the window is shown, so each one needs its own show() later.
    for (QWidget *hidden : std::initializer_list<QWidget *>{ui->WidgetPictureTool, ui->PButtonSharePicture, ui->PButtonBlackWhite, ui->PButtonPen, ui->PButtonWords,
          ui->PButtonToolCut, ui->PButtonRevoke, ui->PButtonToolClear, ui->PButtonLaser, ui->PButtonShareDesktop,
          ui->PButtonCloudShareVA, ui->PButtonCloseShareVA, ui->PButtonAnswerMachine, ui->WidgetMediaAll,
          ui->LabelDuration, ui->PButtonStartClass,
          ui->RButtonCoach, ui->RButtonTeaching,
          ui->RButtonHighQuality, ui->LabelClassMode,
          ui->PButtonLeft, ui->PButtonRight})
        hidden->hide();
    for (QCheckBox *box : {ui->CBoxByPass, ui->CBoxRecord}) {
        // The tick is cleared along with hiding the box, so an option the user cannot see does not
        // count as chosen.
        box->setChecked(false);
        box->hide();
    }
    // The pop-up panels float over the window instead of sitting in the form's page.
    for (QWidget *panel : std::initializer_list<QWidget *>{ui->WidgetPen, ui->WidgetWords, ui->WidgetTool, ui->WidgetHandup, ui->WidgetVPOperate,
                           ui->WidgetOnlineAddress, ui->LabelTrophyTip, ui->WidgetCut}) {
        // The new parent takes the panel out of its layout and stacks it above the dialog's
        // existing children, with its position now counted from the dialog's corner. It remains a
        // descendant of the dialog, so the rules of applyStyle() still reach it.
        panel->setParent(this);
        // Hidden explicitly after the move, since a child that is not would appear together with
        // the window.
        panel->hide();
    }
    // The close bar is at least as wide as the form makes it, and wider where its controls
    // need more: the live box's 102 px margin, the recording box's two 40 px margins and
    // the 40 px of the minimise and close buttons leave the live caption too little of the
    // form's width, and "直播" came out as "直".
    ui->widgetClose->setMaximumWidth(QWIDGETSIZE_MAX);
    // The trophy notice names a member as another member's message gives it: plain text.
    ui->LabelTrophyTip->setTextFormat(Qt::PlainText);
    // A button group is exclusive by default, so choosing one scene releases the others. The ids
    // run from 0 to 2, whereas MemberMediaRules numbers the coaching scene 1 and the high-quality
    // scene 3, so an id cannot be passed there as a scene unchanged.
    auto *scenes = new QButtonGroup(this);
    scenes->addButton(ui->RButtonCoach, 0);
    scenes->addButton(ui->RButtonTeaching, 1);
    scenes->addButton(ui->RButtonHighQuality, 2);
    ui->RButtonCoach->setChecked(true);
}

// Builds one sheet for the whole dialog and replaces the dialog's previous one. Most rules find
// their widget by object name, so renaming a widget in the form silently drops its look until the
// selector here is changed too. Rules for a bare class, such as QCheckBox, apply to every such
// widget below the dialog.
void DialogClassroom::applyStyle()
{
    // Neighbouring literals are joined by the compiler before the first + adds a QString. The two
    // video sharing buttons at the end do not use pictureButton(), whose hover rule would replace
    // the blue or orange background that sets them apart.
    setStyleSheet("QDialog#DialogClassroom{background:rgb(49,50,53);}"
                  "QWidget#WidgetTitle,QWidget#WidgetBottom{background:rgb(40,40,40);}"
                  "QWidget#WidgetMediaAll{background:rgb(29,29,31);}"
                  "QWidget#WidgetTitle QLabel#LabelName,QWidget#WidgetTitle QLabel#LabelDuration{color:white;font-family:\"黑体\";}"
                  "QRadioButton{color:white;font:12px \"黑体\";}"
                  "QRadioButton:checked{color:#2D9DFF;}"
                  "QRadioButton::indicator{image:url(:/res/classroom/radio未选中.png);}"
                  "QRadioButton::indicator:checked{image:url(:/res/classroom/radio选中.png);}"
                  "QLabel#LabelClassMode{color:rgb(255,85,0);font:12px \"黑体\";}"
                  "QCheckBox{color:white;font:9pt \"黑体\";}"
                  "QCheckBox::indicator{image:url(:/res/classroom/复选框未勾.png);}"
                  "QCheckBox::indicator:checked{image:url(:/res/classroom/复选框已勾.png);}"
                  "QCheckBox#CBoxByPass{margin-left:102px;}"
                  "QCheckBox#CBoxRecord{margin-left:40px;margin-right:40px;}"
                  "QPushButton#PButtonMinimize{color:white;font:12px \"黑体\";border:none;}"
                  "QPushButton#PButtonClose{color:white;font:14px \"黑体\";border:none;margin-left:4px;}"
                  "QPushButton#PButtonStartClass{border-image:url(:/res/classroom/OpenClass.png);border-radius:5px;"
                  "font:11pt \"黑体\";color:#666666;}"
                  "QPushButton#PButtonStartClass:checked{border-image:url(:/res/classroom/OpenClass_hover.png);}"
                  "QPushButton#PButtonLeft,QPushButton#PButtonRight{color:white;background:transparent;border:none;"
                  "font:bold 16pt \"宋体\";}"
                  "QPushButton#PButtonLeft:hover,QPushButton#PButtonRight:hover{color:rgb(14,156,255);}"
                  "QScrollArea#SAreaMedia{background:transparent;border:none;}"
                  "QScrollArea#SAreaMedia QScrollBar:vertical{width:10px;background:transparent;}"
                  "QScrollArea#SAreaMedia QScrollBar::handle:vertical{background:rgb(155,155,155);border-radius:5px;}"
                  "QWidget#SAWContentsMedia{background:transparent;}"
                  "QWidget#WidgetToolTop{background:rgba(74,75,82,100);}"
                  "QWidget#widgetShadow{border-image:url(:/res/shadow/shadow_black.png);}"
                  "QWidget#widgetShaadowTop{border-image:url(:/res/shadow/shadow_black_top.png);}"
                  "QWidget#widgetwidgetShaadowBottom{border-image:url(:/res/shadow/shadow_black_bottom.png);}"
                  "QWidget#WidgetHandup{background:rgb(69,71,77);border-radius:33px;}"
                  "QLabel#LabelHandupStatus{color:rgb(146,148,154);font-family:\"微软雅黑\";}"
                  "QLabel#Label_3{color:white;}"
                  "QLabel#LabelNetStatus{color:rgb(45,127,255);}"
                  "QLabel#LabelTrophyTip{color:white;font:32px \"黑体\";}"
                  "QWidget#SWBPageAudioPlayer{background:rgb(0,0,0);}"
                  + panelStyle() + pictureToolStyle() + cutStyle()
                  + pictureButton("PButtonUserList", "辅导模式_用户列表.png", "classroom_userlist.png")
                  + pictureButton("PButtonHandUp", "举手.png", "举手中.png")
                  + pictureButton("PButtonBlackWhite", "辅导模式_教学工具_黑板白板.png", "blackboard_clicked.png")
                  + pictureButton("PButtonCloud", "辅导模式_云盘.png", "clounddisk.png")
                  + pictureButton("PButtonSharePicture", "辅导模式_教学工具_共享图片.png", "sharepic_clicked.png")
                  + pictureButton("PButtonToolCut", "辅导模式_截图.png", "crop_clicked.png")
                  + pictureButton("PButtonPen", "笔_1.png", "pen_click.png")
                  + pictureButton("PButtonWords", "文字_1.png", "text_clicked.png")
                  + pictureButton("PButtonLaser", "辅导模式_激光笔.png", "Laserpointer_clicked.png")
                  + pictureButton("PButtonRevoke", "辅导模式_撤销.png", "cancel_clicked.png")
                  + pictureButton("PButtonToolClear", "辅导模式_清空.png", "delete_clicked.png")
                  + pictureButton("PButtonShareDesktop", "教学模式_共享桌面.png", QString())
                  + pictureButton("PButtonAnswer", "辅导模式_答疑.png", "Answerer.png")
                  + pictureButton("PButtonAnswerMachine", "辅导模式_教学工具_答题器.png", "anser_clicked.png")
                  + "QPushButton#PButtonCloudShareVA{border-image:url(:/res/classroom/辅导模式_云盘.png);"
                    "background:rgb(80,170,255);}"
                    "QPushButton#PButtonCloseShareVA{border-image:url(:/res/classroom/教学模式_共享视频_默认.png);"
                    "background:rgb(255,85,0);}"
                    "QPushButton#PButtonCloseShareVA:disabled{background:rgb(77,77,77);}");
}
