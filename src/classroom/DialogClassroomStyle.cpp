// The form's start state and its style sheets.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include <QButtonGroup>

namespace {

const char *const kTeacherBackground = "QWidget{border-image: url(:/res/classroom/老师（未开始上课）.png);}";
const char *const kStudentBackground = "QWidget{border-image: url(:/res/classroom/学生（未开始上课）.png);}";

QString pictureButton(const QString &name, const QString &picture, const QString &checkedPicture)
{
    QString style = QStringLiteral("QPushButton#%1{border-image:url(:/res/classroom/%2);}"
                                   "QPushButton#%1:hover{background:rgb(59,60,66);}")
                        .arg(name, picture);
    if (!checkedPicture.isEmpty())
        style += QStringLiteral("QPushButton#%1:checked{border-image:url(:/res/classroom/%2);}").arg(name, checkedPicture);
    return style;
}

} // namespace

void DialogClassroom::setBackground(bool isStaff)
{
    ui->WidgetBackground->setStyleSheet(isStaff ? kTeacherBackground : kStudentBackground);
    ui->SWidgetBoard->setCurrentWidget(ui->SWBPageBackground);
}

void DialogClassroom::setStartState()
{
    for (QWidget *hidden : std::initializer_list<QWidget *>{ui->WidgetPictureTool, ui->PButtonSharePicture, ui->PButtonBlackWhite, ui->PButtonPen, ui->PButtonWords,
          ui->PButtonToolCut, ui->PButtonRevoke, ui->PButtonToolClear, ui->PButtonLaser, ui->PButtonShareDesktop,
          ui->PButtonCloudShareVA, ui->PButtonCloseShareVA, ui->PButtonAnswerMachine, ui->WidgetMediaAll,
          ui->LabelDuration, ui->PButtonStartClass,
          ui->RButtonCoach, ui->RButtonTeaching,
          ui->RButtonHighQuality, ui->LabelClassMode,
          ui->PButtonLeft, ui->PButtonRight})
        hidden->hide();
    for (QCheckBox *box : {ui->CBoxByPass, ui->CBoxRecord}) {
        box->setChecked(false);
        box->hide();
    }
    // The pop-up panels float over the window instead of sitting in the form's page.
    for (QWidget *panel : std::initializer_list<QWidget *>{ui->WidgetPen, ui->WidgetWords, ui->WidgetTool, ui->WidgetHandup, ui->WidgetVPOperate,
                           ui->WidgetOnlineAddress, ui->LabelTrophyTip, ui->WidgetCut}) {
        panel->setParent(this);
        panel->hide();
    }
    auto *scenes = new QButtonGroup(this);
    scenes->addButton(ui->RButtonCoach, 0);
    scenes->addButton(ui->RButtonTeaching, 1);
    scenes->addButton(ui->RButtonHighQuality, 2);
    ui->RButtonCoach->setChecked(true);
}

void DialogClassroom::applyStyle()
{
    setStyleSheet("QDialog#DialogClassroom{background:rgb(49,50,53);}"
                  "QWidget#WidgetTitle,QWidget#WidgetBottom{background:rgb(40,40,40);}"
                  "QWidget#WidgetMediaAll{background:rgb(29,29,31);}"
                  "QLabel#LabelName,QLabel#LabelDuration{color:white;font-family:\"黑体\";}"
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
                  "QPushButton#PButtonLeft,QPushButton#PButtonRight{color:white;background:transparent;border:none;}"
                  "QPushButton#PButtonLeft:hover,QPushButton#PButtonRight:hover{color:rgb(14,156,255);}"
                  "QScrollArea#SAreaMedia{background:transparent;border:none;}"
                  "QWidget#SAWContentsMedia{background:transparent;}"
                  "QWidget#WidgetToolTop{background:rgba(74,75,82,100);}"
                  "QWidget#widgetShaadowTop{border-image:url(:/res/shadow/shadow_black_top.png);}"
                  "QWidget#widgetwidgetShaadowBottom{border-image:url(:/res/shadow/shadow_black_bottom.png);}"
                  "QWidget#WidgetHandup{background:rgb(69,71,77);border-radius:33px;}"
                  "QLabel#LabelHandupStatus{color:rgb(146,148,154);font-family:\"微软雅黑\";}"
                  "QLabel#Label_3{color:white;}"
                  "QLabel#LabelNetStatus{color:rgb(45,127,255);}"
                  "QLabel#LabelTrophyTip{color:white;font:32px \"黑体\";}"
                  "QWidget#SWBPageAudioPlayer{background:rgb(0,0,0);}"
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
