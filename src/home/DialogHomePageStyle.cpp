// The home window's looks: style sheets and the exclusive button groups.
#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include <QButtonGroup>
#include <QScrollArea>

// Backgrounds are tied to an object name, such as QWidget#WidgetLeft, so they stay on that one
// widget. The plain QPushButton, QLabel and similar rules beside them are meant to reach the
// children.
void DialogHomePage::applyStyle()
{
    ui->WidgetLeft->setStyleSheet("QWidget#WidgetLeft{background-color:#2b3340;}"
                                  "QPushButton{border:none;}");
    // arg() replaces both places of %1, so one word names the two pictures: 课程 gives 课程未选中.png for
    // the normal state and 课程选中.png for the checked one. A new navigation button needs both files
    // in the resources.
    auto navStyle = [](const QString &name) {
        return QStringLiteral("QPushButton{border:none; border-image:url(:/res/home_page/%1未选中.png);}"
                              "QPushButton:checked{border-image:url(:/res/home_page/%1选中.png);}")
            .arg(name);
    };
    ui->PButtonCourse->setStyleSheet(navStyle(QStringLiteral("课程")));
    ui->PButtonAnswer->setStyleSheet(navStyle(QStringLiteral("答疑")));
    ui->PButtonCloud->setStyleSheet(navStyle(QStringLiteral("云盘")));
    ui->PButtonSet->setStyleSheet("QPushButton{border-image:url(:/res/home_page/setting.png);}"
                                  "QPushButton:hover{border-image:url(:/res/home_page/setting_hover.png);}");
    ui->PButtonNews->setStyleSheet("QPushButton{border-image:url(:/res/home_page/msg.png);}"
                                   "QPushButton:hover{border-image:url(:/res/home_page/msg_hover.png);}");
    ui->labelReadFlag->setStyleSheet("background-color: rgba(255, 0, 0, 1);\nborder-radius:4px;\n");
    ui->WidgetRightTop->setStyleSheet(
        "QWidget#WidgetRightTop{background-color:#2f8cf0;}"
        "QLabel{color:white; font:14px \"黑体\";}"
        "QPushButton{color:white; border:none; padding:4px 10px; font:14px \"黑体\";}"
        "QPushButton:checked{border-bottom:2px solid white;}"
        "QLineEdit{border:none; border-radius:4px; padding:4px 8px; min-width:220px;}"
        "QComboBox{background:white; border-radius:4px; padding:2px 8px;}");
    ui->widgetLeftMenu->setStyleSheet(
        "QWidget#widgetLeftMenu{background-color:white; border-right:1px solid #eeeeee;}"
        "QPushButton{border:none; min-height:50px; padding-left:25px; text-align:left; font:16px;}"
        "QPushButton:checked{color:#2D9DFF;}");
    // A sheet without a selector applies to the button itself and takes precedence over the menu's
    // sheet, so a change of padding or font there has to be repeated for these two buttons.
    ui->pushButtonWithdraw->setStyleSheet("padding-left:25px; text-align: left; font: 16px;");
    ui->pushButtonMyCoupon->setStyleSheet("padding-left:25px; text-align: left; font: 16px;");
    ui->SWidgetFriendCourse->setStyleSheet("QStackedWidget#SWidgetFriendCourse{background-color:white;"
                                           " border-right:1px solid #eeeeee;}");
    // The lists lie on white, so the selected row's grey stands out; the answer area's
    // own grey shows through one pixel between its list and its chat.
    for (QScrollArea *area : {ui->SAreaFriend, ui->SAreaCourse, ui->SAreaSearchFriend, ui->SAreaSearchCourse}) {
        // The contents widget is addressed by its object name, so the white does not spread to the
        // rows inside it. Each area must already have its contents widget here, as widget() is
        // used without a null test.
        area->setStyleSheet(
            QStringLiteral("QScrollArea, QWidget#%1{background-color:white;}").arg(area->widget()->objectName()));
    }
    ui->SWRBPageAnswer->setStyleSheet("QWidget#SWRBPageAnswer{background-color:#e5e5e5;}");
    ui->SWidgetRightBottom->setStyleSheet("QStackedWidget#SWidgetRightBottom{background-color:white;}");
    for (QPushButton *more : {ui->PButtonMoreFriends, ui->PButtonMoreCourses})
        more->setStyleSheet("border:none; background:transparent; font-family:\"黑体\"; color:#888888;");
}

// Each group is exclusive, the default of QButtonGroup, so checking one of its checkable buttons
// from code or by a click unchecks the others. A button can belong to one group at a time, and
// none is listed twice here.
void DialogHomePage::buildButtonGroups()
{
    auto group = [this](std::initializer_list<QAbstractButton *> buttons) {
        auto *buttonGroup = new QButtonGroup(this);
        int id = 0;
        // Ids follow the order of the list, starting at 0: in the cloud group pushButtonCarriage
        // gets 0, pushButtonAuthorize 1 and pushButtonMyCloudDisk 2. Reordering a list changes
        // them.
        for (QAbstractButton *button : buttons)
            buttonGroup->addButton(button, id++);
        return buttonGroup;
    };
    group({ui->PButtonCourseCalendar, ui->PButtonCourseList, ui->PButtonFind});
    group({ui->pushButtonHead, ui->PButtonCourse, ui->PButtonAnswer, ui->PButtonCloud});
    // slot_PButtonAnswerFind_clicked picks the user or the course search by which of these two is
    // checked, so they must not both be on.
    group({ui->PButtonGoodFriend, ui->PButtonAnswerCourse});
    group({ui->pushButtonMyOnlineSchool, ui->pushButtonPersonalProfile, ui->pushButtonRechargeCenter,
           ui->pushButtonMyOrder, ui->pushButtonMyBill, ui->pushButtonWithdraw, ui->pushButtonMyCoupon});
    QButtonGroup *cloudTabs = group({ui->pushButtonCarriage, ui->pushButtonAuthorize, ui->pushButtonMyCloudDisk});
    // buttonClicked may be overloaded for a button and for an id, so the version that passes the
    // button is named explicitly.
    connect(cloudTabs, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), ui->SWRBPageCloudDisk,
            &FormCloudDisk::slot_CloudDiskButtonClicked);
}
