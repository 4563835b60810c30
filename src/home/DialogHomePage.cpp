#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include "account/ApplyLoginReply.h"
#include "account/CirclePicture.h"
#include "account/DialogLogin.h"
#include "account/ReLoginRefresh.h"
#include "classroom_tools/DialogEquipmentTesting.h"
#include "core/ChatClient.h"
#include "core/ChatRecordRow.h"
#include "core/DataCenter.h"
#include "core/DrawWindowShadow.h"
#include "core/FilterDrag.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "home/AnswerRowList.h"
#include "core/ReplyNotice.h"
#include "courses/CourseInfo.h"
#include "courses/WidgetCourse.h"
#include "home/WidgetCourseLeft.h"
#include "home/WidgetMenu.h"
#include "social/DialogNewsCenter.h"
#include "social/WidgetFriend.h"
#include "social/WidgetSearchFriend.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

constexpr int kRowHeight = AnswerRowList::kRowHeight;   // also every row of the user results
constexpr int kCourseCardHeight = 140;  // a course card of the course results
constexpr int kMoreButtonHeight = 20;   // the "more" button under the results
constexpr int kSearchPageRows = 10;

} // namespace

DialogHomePage::DialogHomePage(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogHomePage>())
{
    ui->setupUi(this);
    m_friendList = std::make_unique<AnswerRowList>(ui->VLayoutFriends, ui->SAWContentsFriend);
    m_courseList = std::make_unique<AnswerRowList>(ui->VLayoutCourses, ui->SAWContentsCourse);
    initSearches();
    applyStyle();

    m_pWidgetMenu = new WidgetMenu(this);
    connect(m_pWidgetMenu, &WidgetMenu::signal_SubMark, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(DataCenter::instance(), &DataCenter::signal_friend_removed, this, &DialogHomePage::slot_friend_removed);
    // The shared caches ask the platform for this window's pages; their failures show here.
    connect(DataCenter::instance(), &DataCenter::signal_request_failed, this,
            [](const QString &text) { ReplyNotice::show(text); });
    m_pWidgetMenu->hide();

    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_pFilterDrag = new FilterDrag(this);
    ui->WidgetRightTop->installEventFilter(m_pFilterDrag);
    for (QWidget *watched : {static_cast<QWidget *>(ui->CBoxCourseStatus), static_cast<QWidget *>(ui->CBoxCourseType),
                             ui->WidgetRightTop, static_cast<QWidget *>(ui->LEditFind),
                             static_cast<QWidget *>(ui->LEditAnswerFind)})
        watched->installEventFilter(this);
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->PButtonMinimize, &QPushButton::clicked, this, &QWidget::showMinimized);

    // Return in a search field must not click a button of the window.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    buildButtonGroups();
    // The type box fires its change slot as it is filled, which asks the course list
    // for its first page under ("全部", "全部"); the status box is filled first, while
    // the type box is empty, and so fires nothing.
    ui->CBoxCourseStatus->addItems({QStringLiteral("全部"), QStringLiteral("进行中"), QStringLiteral("未开始"),
                                    QStringLiteral("已结束")});
    ui->CBoxCourseType->addItems({QStringLiteral("全部"), QStringLiteral("教师课程"), QStringLiteral("学生课程")});
    setAttribute(Qt::WA_DeleteOnClose);
    connect(ui->PButtonLoginOut, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonLoginOut_clicked);
    slot_load_head_img();
    connect(ui->pagePersonalProfile, &FormPersonalProfile::signal_load_head_img, this,
            &DialogHomePage::slot_load_head_img);
    UpdateBalance();
    connectPages();

    ui->SWidgetAnswer->setCurrentWidget(ui->SWAPageFriend);
    ui->PButtonMoreFriends->setText(QStringLiteral("查找……"));
    ui->labelReadFlag->hide();
    joinRoom(SpiritRoomId);
    joinRoom(FriendRoomId);
    connectChatClient();
    QDir().mkpath(g_strAppDataPath + QStringLiteral("chats/%1/%2").arg(FriendRoomId).arg(g_nUserId));
    ui->PButtonCourse->click();
    ui->CBoxCourseStatus->setView(new QListView(ui->CBoxCourseStatus));
    ui->CBoxCourseType->setView(new QListView(ui->CBoxCourseType));

    g_pForOneLogin = new ForOneLogin;
    connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, this, &DialogHomePage::slot_SelfLogin);
    ui->labelUserIncome->setText(QString::number(g_dUserIncome, 'g', 6));

    m_pNewsCenter = new DialogNewsCenter;
    connect(m_pNewsCenter, &DialogNewsCenter::signal_FriendAdd, this, &DialogHomePage::slot_WidgetNews_FriendAdd);
    connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, m_pNewsCenter.data(), &DialogNewsCenter::slot_SelfLogin);
    QTimer::singleShot(0, this, &DialogHomePage::slot_init);
}

DialogHomePage::~DialogHomePage()
{
    delete g_pForOneLogin;
    g_pForOneLogin = nullptr;
    // The message centre may still be inside its exec() when a forced logout closes us.
    if (m_pNewsCenter)
        m_pNewsCenter->deleteLater();
    if (g_pHomePage == this)
        g_pHomePage = nullptr;
}

void DialogHomePage::buildButtonGroups()
{
    auto group = [this](std::initializer_list<QAbstractButton *> buttons) {
        auto *buttonGroup = new QButtonGroup(this);
        int id = 0;
        for (QAbstractButton *button : buttons)
            buttonGroup->addButton(button, id++);
        return buttonGroup;
    };
    group({ui->PButtonCourseCalendar, ui->PButtonCourseList, ui->PButtonFind});
    group({ui->pushButtonHead, ui->PButtonCourse, ui->PButtonAnswer, ui->PButtonCloud});
    group({ui->PButtonGoodFriend, ui->PButtonAnswerCourse});
    group({ui->pushButtonMyOnlineSchool, ui->pushButtonPersonalProfile, ui->pushButtonRechargeCenter,
           ui->pushButtonMyOrder, ui->pushButtonMyBill, ui->pushButtonWithdraw, ui->pushButtonMyCoupon});
    QButtonGroup *cloudTabs = group({ui->pushButtonCarriage, ui->pushButtonAuthorize, ui->pushButtonMyCloudDisk});
    connect(cloudTabs, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), ui->SWRBPageCloudDisk,
            &FormCloudDisk::slot_CloudDiskButtonClicked);
}

void DialogHomePage::connectPages()
{
    connect(ui->PButtonCourseCalendar, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonCourseCalendar_clicked);
    connect(ui->PButtonCourseList, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonCourseList_clicked);
    connect(ui->PButtonCreateCourse, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonCreateCourse_clicked);
    connect(ui->PButtonBackCourse, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonBackCourse_clicked);
    connect(ui->SWRBPageWCR, &WidgetCreateRevise::signal_PButtonCancel_clicked, this,
            &DialogHomePage::slot_PButtonBackCourse_clicked);
    connect(ui->PButtonCourse, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonCourse_clicked);
    connect(ui->PButtonAnswer, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonAnswer_clicked);
    connect(ui->PButtonAnswerFind, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonAnswerFind_clicked);
    connect(ui->PButtonMoreFriends, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonMoreFriends_clicked);
    connect(ui->PButtonGoodFriend, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonGoodFriend_clicked);
    connect(ui->PButtonAnswerCourse, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonAnswerCourse_clicked);

    FormCloudDisk *cloud = ui->SWRBPageCloudDisk;
    connect(cloud, &FormCloudDisk::signal_player_return, this, &DialogHomePage::slot_player_return);
    connect(cloud, &FormCloudDisk::signal_carriage_success, ui->pushButtonCarriage, &QPushButton::click);
    connect(cloud, &FormCloudDisk::signal_authorize_success, this, &DialogHomePage::slot_authorize_success);
    connect(this, &DialogHomePage::signal_SelfLogin, cloud, &FormCloudDisk::slot_SelfLogin);
    connect(ui->PButtonCloud, &QPushButton::clicked, cloud, &FormCloudDisk::slot_ShowCloudDisk);

    connect(ui->pushButtonMyCoupon, &QPushButton::clicked, ui->pageMyCoupon, &FormMyCoupon::slot_ShowMyCoupon);
    connect(ui->pushButtonMyBill, &QPushButton::clicked, ui->pageMyBill, &FormMyBill::slot_ShowMyBill);
    connect(ui->pushButtonMyOrder, &QPushButton::clicked, ui->pageMyOrder, &FormMyOrder::slot_showMyOrder);

    connect(ui->SWRBPageWCR, &WidgetCreateRevise::signal_AddCourse, this, &DialogHomePage::slot_AddCourse);
    connect(ui->SWRBPageCourseList, &WidgetCourseList::signal_update_calendar, this,
            &DialogHomePage::slot_update_calendar_Course);
    connect(ui->PButtonMoreCourses, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonMoreCourses_clicked);

    connect(ui->pagePersonalProfile, &FormPersonalProfile::Signal_ShowMask, this,
            &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(ui->pageMyOrder, &FormMyOrder::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(ui->SWRBPageSearchCourseList, &WidgetSearchCourseList::Signal_ShowMask, this,
            &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(cloud, &FormCloudDisk::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(ui->SWAPageChatting, &FormChat::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(ui->SWRBPageWCC, &WidgetCourseCalendar::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);

    connect(ui->SWAPageChatting, &FormChat::signal_redirect_friend_chat, this, &DialogHomePage::slot_redirect_friend_chat);
    connect(ui->SWAPageChatting, &FormChat::signal_remove_from_course, this, &DialogHomePage::slot_remove_from_course);
    connect(this, &DialogHomePage::signal_SelfLogin, ui->SWAPageChatting, &FormChat::slot_SelfLogin);
}

void DialogHomePage::connectChatClient()
{
    ChatClient *chat = ChatClient::instance();
    connect(chat, &ChatClient::signal_news_chat_msg_received, this, &DialogHomePage::slot_news_chat_msg_received);
    connect(chat, &ChatClient::signal_friend_chat_msg_received, this, &DialogHomePage::slot_friend_chat_msg_received);
    connect(chat, &ChatClient::signal_course_chat_msg_received, this, &DialogHomePage::slot_course_chat_msg_received);
    connect(chat, &ChatClient::signal_room_cmd_msg_received, this, &DialogHomePage::slot_room_cmd_chat_msg_received);
    connect(chat, &ChatClient::signal_update_balance, this, &DialogHomePage::slot_update_balance);
    connect(chat, &ChatClient::signal_bind_wechat, ui->pageWithdraw, &Withdraw::slot_bind_wechat);
    connect(chat, &ChatClient::signal_delete_friend, this, &DialogHomePage::slot_WidgetNews_deleteFriend);
    connect(chat, &ChatClient::signal_get_coupon, this, &DialogHomePage::slot_get_coupon);
    connect(chat, &ChatClient::signal_request_failed, this, [](const QString &text) { ReplyNotice::showShared(text); });
}

void DialogHomePage::joinRoom(int roomId)
{
    ChatClient::instance()->joinRoom(g_nUserId, roomId, g_strChatServerHost.toLatin1().constData(),
                                     static_cast<unsigned short>(g_nChatServerPort));
}

void DialogHomePage::slot_init()
{
    queryOrganizationDetail();
    DataCenter::instance()->setUserInfo(g_nUserId, g_strNickName, g_strHeadImg, g_strPhone);
    const QString uiId = QString::number(g_nUserId);
    PlatformRequest("cds", "notice", "queryNotReadCountByUiId", {{"uiId", uiId}})
        .send(this, &DialogHomePage::slot_queryNotReadCount_reply_finished);
    PlatformRequest("aas", "user", "queryFriendList", {{"page", "1"}, {"rows", "10000"}, {"uiId", uiId}})
        .send(this, &DialogHomePage::slot_GetFriends_reply_finished);
    PlatformRequest("rms", "course", "queryMyCourseAnswerList",
                    {{"page", "1"}, {"rows", "10000"}, {"cjuType", "1,3,4"}, {"uiId", uiId}})
        .send(this, &DialogHomePage::slot_GetCoursesLeft_reply);
}

void DialogHomePage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogHomePage::applyStyle()
{
    ui->WidgetLeft->setStyleSheet("QWidget#WidgetLeft{background-color:#2b3340;}"
                                  "QPushButton{border:none;}");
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
    ui->pushButtonWithdraw->setStyleSheet("padding-left:25px; text-align: left; font: 16px;");
    ui->pushButtonMyCoupon->setStyleSheet("padding-left:25px; text-align: left; font: 16px;");
    ui->SWidgetFriendCourse->setStyleSheet("QStackedWidget#SWidgetFriendCourse{background-color:white;"
                                           " border-right:1px solid #eeeeee;}");
    // The lists lie on white, so the selected row's grey stands out; the answer area's
    // own grey shows through one pixel between its list and its chat.
    for (QScrollArea *area : {ui->SAreaFriend, ui->SAreaCourse, ui->SAreaSearchFriend, ui->SAreaSearchCourse}) {
        area->setStyleSheet(
            QStringLiteral("QScrollArea, QWidget#%1{background-color:white;}").arg(area->widget()->objectName()));
    }
    ui->SWRBPageAnswer->setStyleSheet("QWidget#SWRBPageAnswer{background-color:#e5e5e5;}");
    ui->SWidgetRightBottom->setStyleSheet("QStackedWidget#SWidgetRightBottom{background-color:white;}");
    for (QPushButton *more : {ui->PButtonMoreFriends, ui->PButtonMoreCourses})
        more->setStyleSheet("border:none; background:transparent; font-family:\"黑体\"; color:#888888;");
}

// ---- balance, income and head picture ---------------------------------------------

QString DialogHomePage::amountText(double amount)
{
    return QString::number(amount, 'f', 2);
}

void DialogHomePage::ShowBalance(const double &balance)
{
    ui->labelBalance->setText(amountText(balance));
}

void DialogHomePage::UpdateBalance()
{
    ShowBalance(g_dBalance);
}

void DialogHomePage::UpdateIncome()
{
    ui->labelUserIncome->setText(amountText(g_dUserIncome));
}

void DialogHomePage::slot_load_head_img()
{
    const QString file = HeadPictureCachePath(g_strHeadImg);
    const QPixmap picture = file.isEmpty() ? QPixmap() : QPixmap(file);
    const QSize buttonSize = ui->pushButtonHead->size();
    ui->pushButtonHead->setIcon(QIcon(CirclePicture(picture, buttonSize)));
    ui->pushButtonHead->setIconSize(buttonSize);
}

void DialogHomePage::sendReLogin()
{
    ReLoginRefresh::request().send(this, &DialogHomePage::slot_reply_update_income_finished);
}

void DialogHomePage::slot_reply_update_income_finished(QJsonObject obj, void *)
{
    if (ReLoginRefresh::apply(obj) && g_pHomePage)
        g_pHomePage->UpdateIncome();
}

void DialogHomePage::slot_update_balance()
{
    // The balance changed on the platform: read it again, and the income with it.
    PlatformRequest("aas", "organization", "queryDetailByUiId",
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogHomePage::slot_reply_update_balance);
    sendReLogin();
}

void DialogHomePage::slot_video_billing_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("音视频计费失败！")))
        return;
    PlatformRequest("aas", "organization", "queryDetailByUiId",
                    {{"uiId", QString::number(g_nUserId)}, {"page", "1"}})
        .send(this, &DialogHomePage::slot_reply_update_balance);
}

void DialogHomePage::slot_reply_update_balance(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，查询余额失败！")))
        return;
    g_dBalance = obj.value("body").toObject().value("blance").toVariant().toDouble();
    if (g_pHomePage)
        g_pHomePage->UpdateBalance();
}

void DialogHomePage::slot_enter_recharge_centre()
{
    on_pushButtonHead_clicked();
    on_pushButtonRechargeCenter_clicked();
}

void DialogHomePage::slot_get_coupon()
{
    ui->pushButtonMyCoupon->click();
}

// ---- online school ------------------------------------------------------------------

void DialogHomePage::queryOrganizationDetail()
{
    PlatformRequest("aas", "organization", "queryDetailByUiId",
                    {{"page", "1"}, {"rows", "10"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogHomePage::slot_getDetailById_finished);
}

void DialogHomePage::slot_getDetailById_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    const QJsonObject body = obj.value("body").toObject();
    if (!body.contains("niName")) {
        ui->pageMyOnlineSchool->showNotCertifiedPage();
        return;
    }
    ui->pageMyOnlineSchool->loadLogo(body.value("niName").toString(), body.value("niLogo").toString(),
                                     body.value("niLinkMan").toString(), body.value("niLinknUmber").toString(),
                                     body.value("niMain").toString());
}

// ---- logout -------------------------------------------------------------------------

void DialogHomePage::slot_PButtonLoginOut_clicked()
{
    ChatClient::logoutReset();
    DataCenter::clearFriends();
    // The new login window shows before this one closes, so the program never finds
    // itself without a visible window.
    // Hiding the settings dialog ends its modal run; on_PButtonSet_clicked deletes it.
    if (m_pEquipmentTesting)
        m_pEquipmentTesting->hide();
    DialogLogin *oldLogin = g_pLoginDialog;
    g_pLoginDialog = new DialogLogin;
    g_pLoginDialog->show();
    if (auto *automatic = g_pLoginDialog->findChild<QCheckBox *>("CBoxAutomaticLogon"))
        automatic->setChecked(false);
    close();
    if (oldLogin)
        oldLogin->close();
}

void DialogHomePage::slot_SelfLogin()
{
    QPointer<DialogHomePage> self(this);
    emit signal_SelfLogin();
    if (self)
        slot_PButtonLoginOut_clicked();
}

void DialogHomePage::slot_ShowMarkDialog_clicked(bool bState)
{
    if (!bState) {
        if (m_pMaskWidget)
            m_pMaskWidget->hide();
        return;
    }
    if (!m_pMaskWidget)
        m_pMaskWidget = new QWidget(this);
    m_pMaskWidget->setStyleSheet("background-color: rgba(0, 0, 0, 0.6);");
    m_pMaskWidget->setGeometry(rect().adjusted(5, 5, -5, -5));
    m_pMaskWidget->raise();
    m_pMaskWidget->show();
}

// ---- navigation ---------------------------------------------------------------------

void DialogHomePage::clearSearchFields()
{
    ui->LEditFind->clear();
    ui->LEditAnswerFind->clear();
}

void DialogHomePage::showCourseCalendar()
{
    clearSearchFields();
    ui->CBoxCourseStatus->hide();
    ui->CBoxCourseType->hide();
    ui->PButtonCreateCourse->hide();
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageWCC);
    ui->SWRBPageWCC->refreshToday();
    ui->SWAPageChatting->StopVoicePlay();
}

void DialogHomePage::slot_PButtonCourse_clicked()
{
    ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPageWCN);
    ui->PButtonCourseCalendar->setChecked(true);
    showCourseCalendar();
}

void DialogHomePage::slot_PButtonBackCourse_clicked()
{
    slot_PButtonCourse_clicked();
}

void DialogHomePage::slot_PButtonCourseCalendar_clicked()
{
    showCourseCalendar();
    queryOrganizationDetail();
}

void DialogHomePage::slot_PButtonCourseList_clicked()
{
    clearSearchFields();
    ui->SWRBPageCourseList->loadOnce();
    ui->PButtonCourseList->setChecked(true);
    ui->CBoxCourseStatus->show();
    ui->CBoxCourseType->show();
    ui->PButtonCreateCourse->show();
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageCourseList);
    ui->SWAPageChatting->StopVoicePlay();
    queryOrganizationDetail();
}

void DialogHomePage::slot_PButtonCreateCourse_clicked()
{
    ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPageCR);
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageWCR);
    ui->LabelCreateRevise->setText(QStringLiteral("创建课程"));
    clearSearchFields();
}

void DialogHomePage::on_PButtonFind_clicked()
{
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageSearchCourseList);
    ui->SWRBPageSearchCourseList->search(ui->LEditFind->text().trimmed());
}

void DialogHomePage::on_CBoxCourseStatus_currentIndexChanged(const QString &text)
{
    if (ui->CBoxCourseType->currentIndex() < 0)
        return;
    clearSearchFields();
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageCourseList);
    ui->SWRBPageCourseList->setFilter(text, ui->CBoxCourseType->currentText());
}

void DialogHomePage::on_CBoxCourseType_currentIndexChanged(const QString &text)
{
    if (ui->CBoxCourseStatus->currentIndex() < 0)
        return;
    clearSearchFields();
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageCourseList);
    ui->SWRBPageCourseList->setFilter(ui->CBoxCourseStatus->currentText(), text);
}

void DialogHomePage::slot_PButtonAnswer_clicked()
{
    ui->LEditAnswerFind->clear();
    ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPageAnswer);
    ui->PButtonGoodFriend->setChecked(true);
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageAnswer);
    slot_PButtonGoodFriend_clicked();
}

void DialogHomePage::on_PButtonCloud_clicked()
{
    ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPageCloudDisk);
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageCloudDisk);
    ui->SWAPageChatting->StopVoicePlay();
}

void DialogHomePage::slot_player_return()
{
    switch (ui->SWRBPageCloudDisk->currentType()) {
    case FormCloudDisk::MyDisk:
        ui->pushButtonMyCloudDisk->click();
        break;
    case FormCloudDisk::Carriage:
        ui->pushButtonCarriage->click();
        break;
    case FormCloudDisk::Authorized:
        ui->pushButtonAuthorize->click();
        break;
    default:
        break;
    }
}

void DialogHomePage::slot_authorize_success(int courseIndex)
{
    ui->pushButtonAuthorize->click();
    ui->SWRBPageCloudDisk->setCourseIndex(courseIndex);
}

void DialogHomePage::on_pushButtonHead_clicked()
{
    ui->pushButtonHead->setChecked(true);
    ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPagePersonalCenter);
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPagePersonalCenter);
    ui->pushButtonMyOnlineSchool->click();
    sendReLogin();
}

void DialogHomePage::showPersonalPage(QWidget *page, QAbstractButton *menuButton)
{
    ui->stackedWidgetPersonalCenter->setCurrentWidget(page);
    ui->labelMenuName->setText(menuButton->text());
}

void DialogHomePage::on_pushButtonPersonalProfile_clicked()
{
    showPersonalPage(ui->pagePersonalProfile, ui->pushButtonPersonalProfile);
}

void DialogHomePage::on_pushButtonRechargeCenter_clicked()
{
    ui->pushButtonRechargeCenter->setChecked(true);
    showPersonalPage(ui->pageRecharge, ui->pushButtonRechargeCenter);
    ui->pageRecharge->showAccount();
}

void DialogHomePage::on_pushButtonMyOrder_clicked()
{
    showPersonalPage(ui->pageMyOrder, ui->pushButtonMyOrder);
}

void DialogHomePage::on_pushButtonMyBill_clicked()
{
    showPersonalPage(ui->pageMyBill, ui->pushButtonMyBill);
}

void DialogHomePage::on_pushButtonWithdraw_clicked()
{
    showPersonalPage(ui->pageWithdraw, ui->pushButtonWithdraw);
}

void DialogHomePage::on_pushButtonMyCoupon_clicked()
{
    showPersonalPage(ui->pageMyCoupon, ui->pushButtonMyCoupon);
}

void DialogHomePage::on_pushButtonMyOnlineSchool_clicked()
{
    showPersonalPage(ui->pageMyOnlineSchool, ui->pushButtonMyOnlineSchool);
}

void DialogHomePage::on_pushButtonRechargeShort_clicked()
{
    ui->pushButtonRechargeCenter->click();
}

void DialogHomePage::on_pushButtonWithdrawShort_clicked()
{
    ui->pushButtonWithdraw->click();
}

void DialogHomePage::on_SWidgetAnswer_currentChanged(int index)
{
    if (ui->SWidgetAnswer->widget(index) != ui->SWAPageChatting)
        ui->SWAPageChatting->switchChat(FormChat::NoChat, -1);
}

void DialogHomePage::on_SWidgetRightBottom_currentChanged(int index)
{
    QWidget *page = ui->SWidgetRightBottom->widget(index);
    if (page != ui->SWRBPageAnswer)
        ui->SWAPageChatting->switchChat(FormChat::NoChat, -1);
    if (page != ui->SWRBPageCloudDisk)
        ui->SWRBPageCloudDisk->closePlayer();
}

void DialogHomePage::ShowPage(const QString &pageName)
{
    if (pageName == QLatin1String("MyCoupon")) {
        on_pushButtonHead_clicked();
        showPersonalPage(ui->pageMyCoupon, ui->pushButtonMyCoupon);
    } else if (pageName == QLatin1String("PersonalProfile")) {
        ui->pushButtonHead->click();
        ui->pushButtonPersonalProfile->click();
    }
}

void DialogHomePage::ShowReadFlag()
{
    ui->labelReadFlag->show();
}

void DialogHomePage::slot_queryNotReadCount_reply_finished(QJsonObject obj, void *)
{
    if (obj.isEmpty() || !obj.value("msg").toString().isEmpty())
        return;
    if (obj.value("body").toObject().value("num").toInt() > 0)
        ui->labelReadFlag->show();
}

void DialogHomePage::on_PButtonNews_clicked()
{
    qInfo("DialogHomePage::on_PButtonNews_clicked");
    if (!m_pNewsCenter)
        return;
    if (m_pNewsCenter->needsReload() || !ui->labelReadFlag->isHidden())
        m_pNewsCenter->reload(10);
    ui->labelReadFlag->hide();
    ui->SWAPageChatting->StopVoicePlay();
    slot_ShowMarkDialog_clicked(true);
    QPointer<DialogHomePage> self(this);
    m_pNewsCenter->exec();
    if (self)
        slot_ShowMarkDialog_clicked(false);
}

void DialogHomePage::on_PButtonSet_clicked()
{
    // A modal run of the open dialog cannot start a second one.
    if (m_pEquipmentTesting)
        return;
    const std::unique_ptr<DialogEquipmentTesting> dialog(new DialogEquipmentTesting);
    m_pEquipmentTesting = dialog.get();
    if (g_pForOneLogin)
        connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, dialog.get(), &DialogEquipmentTesting::slot_SelfLogin);
    ui->SWAPageChatting->StopVoicePlay();
    slot_ShowMarkDialog_clicked(true);
    QPointer<DialogHomePage> self(this);
    dialog->exec();
    // A login elsewhere may have closed this window meanwhile; the dialog is ours to delete.
    if (self)
        slot_ShowMarkDialog_clicked(false);
}

bool DialogHomePage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui->CBoxCourseStatus || watched == ui->CBoxCourseType)
            m_pFilterDrag->disableDrag();
        else if (watched == ui->WidgetRightTop)
            m_pFilterDrag->enableDrag();
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (isEnter && watched == ui->LEditFind && !ui->LEditFind->text().isEmpty())
            on_PButtonFind_clicked();
        else if (isEnter && watched == ui->LEditAnswerFind && !ui->LEditAnswerFind->text().isEmpty())
            slot_PButtonAnswerFind_clicked();
    }
    return QDialog::eventFilter(watched, event);
}

void DialogHomePage::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void DialogHomePage::showPlaceHolders()
{
    ui->SWidgetFriendCourse->setCurrentWidget(ui->SWFCPlaceHolder);
    ui->SWidgetAnswer->setCurrentWidget(ui->SWAPagePlaceHolder);
}

void DialogHomePage::openChat(int chatType, int targetId, QAbstractButton *tab, QWidget *listPage)
{
    ui->SWAPageChatting->switchChat(chatType, targetId);
    ui->SWidgetAnswer->setCurrentWidget(ui->SWAPageChatting);
    if (ui->SWidgetRightBottom->currentWidget() != ui->SWRBPageAnswer) {
        ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageAnswer);
        ui->PButtonAnswer->setChecked(true);
        ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPageAnswer);
        tab->setChecked(true);
    }
    ui->SWidgetFriendCourse->setCurrentWidget(listPage);
}

void DialogHomePage::showListTab(QWidget *listPage, const QString &findPlaceholder)
{
    ui->LEditAnswerFind->clear();
    ui->LEditAnswerFind->setPlaceholderText(findPlaceholder);
    ui->SWidgetFriendCourse->setCurrentWidget(listPage);
}

void DialogHomePage::selectFirstRow(const AnswerRowList &list, int &currentId, void (DialogHomePage::*select)(int))
{
    const int first = list.firstId();
    if (first != -1) {
        (this->*select)(first);
        return;
    }
    currentId = -1;
    showPlaceHolders();
}

WidgetUnreadRow *DialogHomePage::countUnread(const AnswerRowList &list, int chatType, int id)
{
    WidgetUnreadRow *row = list.row(id);
    if (row && !ui->SWAPageChatting->isCurrentChat(chatType, id))
        row->addUnread();
    return row;
}

QDateTime DialogHomePage::recordTime(const QJsonObject &record)
{
    return QDateTime::fromString(record.value("createTime").toString(), "yyyy-MM-dd hh:mm:ss");
}

// ---- course list of the answer area --------------------------------------------------

WidgetCourseLeft *DialogHomePage::addCourseRow(const QJsonObject &course)
{
    auto *row = new WidgetCourseLeft(
        false, course.value("ciId").toInt(), course.value("ciCoverImg").toString(), course.value("ciName").toString(),
        course.value("nickName").toString(), course.value("unReadNum").toInt(),
        QDateTime::fromString(course.value("lastSendTime").toString(), "yyyy-MM-dd hh:mm:ss"), this);
    connect(row, &WidgetCourseLeft::signal_checked, this, &DialogHomePage::slot_wcl_checked);
    m_courseList->append(row);
    return row;
}

void DialogHomePage::queryCourseMembers(int ciId)
{
    PlatformRequest("rms", "courseJoinUser", "queryUserListByCiId",
                    {{"ciId", QString::number(ciId)}, {"flag", "3"}})
        .send(this, &DialogHomePage::slot_queryStudentListByCiId_finished);
}

void DialogHomePage::queryCourseChatRecords(int ciId)
{
    PlatformRequest("cs", "courseChat", "queryChatRecordByTime",
                    {{"ciId", QString::number(ciId)}, {"page", "1"}, {"rows", "10"}})
        .send(this, &DialogHomePage::slot_QueryCourseChatRecord_reply);
}

void DialogHomePage::slot_GetCoursesLeft_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    for (const QJsonValue &value : obj.value("body").toObject().value("rows").toArray()) {
        const int ciId = addCourseRow(value.toObject())->courseId();
        joinRoom(ciId);
        queryCourseChatRecords(ciId);
        queryCourseMembers(ciId);
    }
}

void DialogHomePage::slot_queryStudentListByCiId_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    DataCenter *data = DataCenter::instance();
    QList<CourseMember> members;
    int ciId = -1;
    for (const QJsonValue &value : obj.value("body").toObject().value("rows").toArray()) {
        const QJsonObject member = value.toObject();
        ciId = member.value("ciId").toInt();
        const int uiId = member.value("uiId").toInt();
        data->setUserInfo(uiId, member.value("nickName").toString(), member.value("headimg").toString(),
                          member.value("phone").toString());
        members.append({uiId, DataCenter::roleFromJoinType(member.value("cjuType").toInt())});
    }
    data->setCourseMembers(ciId, members);
}

void DialogHomePage::slot_update_couse_list(int nCourseId)
{
    ui->PButtonAnswerCourse->setChecked(true);
    m_nNewCourseId = nCourseId;
    PlatformRequest("rms", "course", "queryMyCourseAnswerList",
                    {{"page", "1"}, {"rows", "10000"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogHomePage::slot_UpdateCouse_reply);
}

void DialogHomePage::slot_UpdateCouse_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取答疑区课程列表失败！")))
        return;
    m_courseList->clear();
    const QJsonArray rows = obj.value("body").toObject().value("rows").toArray();
    for (const QJsonValue &value : rows) {
        if (value.toObject().value("ciId").toInt() == m_nNewCourseId) {
            addCourseRow(value.toObject());
            joinRoom(m_nNewCourseId);
            break;
        }
    }
    for (const QJsonValue &value : rows) {
        if (value.toObject().value("ciId").toInt() != m_nNewCourseId)
            joinRoom(addCourseRow(value.toObject())->courseId());
    }
    ui->SAreaCourse->verticalScrollBar()->setValue(0);
    slot_wcl_checked(m_nNewCourseId);
}

void DialogHomePage::slot_AddCourse(QJsonObject obj)
{
    slot_PButtonCourse_clicked();
    QJsonObject course = obj;
    course.insert("nickName", g_strNickName);
    course.insert("unReadNum", 0);
    addCourseRow(course);
    ui->SWRBPageCourseList->reload();
    ui->SWRBPageWCR->resetForm();
    ui->SWRBPageWCC->refreshToday();
    slot_PButtonCourseList_clicked();
}

void DialogHomePage::slot_course_answer_list_added(int ciId)
{
    PlatformRequest("rms", "course", "findCourseinfoById", {{"ciId", QString::number(ciId)}})
        .send(this, &DialogHomePage::slot_reply_course_answer_list_added);
}

void DialogHomePage::slot_reply_course_answer_list_added(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取用户列表失败！")))
        return;
    const QJsonObject course = obj.value("body").toObject();
    const int ciId = course.value("ciId").toInt();
    if (m_courseList->row(ciId))
        return;
    addCourseRow(course);
    joinRoom(ciId);
    queryCourseMembers(ciId);
}

void DialogHomePage::slot_remove_from_course(int ciId)
{
    ChatClient::instance()->leaveRoom(ciId);
    m_courseList->remove(ciId);
    selectFirstRow(*m_courseList, m_nCurCourseId, &DialogHomePage::slot_wcl_checked);
}

void DialogHomePage::slot_wcl_checked(int CourseId)
{
    m_nCurCourseId = CourseId;
    m_courseList->select(CourseId);
    openChat(FormChat::CourseChat, CourseId, ui->PButtonAnswerCourse, ui->SWFCPageCourse);
}

void DialogHomePage::slot_PButtonAnswerCourse_clicked()
{
    showListTab(ui->SWFCPageCourse, QStringLiteral("输入课程名称/老师姓名"));
    if (m_nCurCourseId >= 1)
        slot_wcl_checked(m_nCurCourseId);
    else if (m_courseList->firstId() != -1)
        slot_wcl_checked(m_courseList->firstId());
    else
        showPlaceHolders();
}

void DialogHomePage::slot_update_calendar_Course()
{
    ui->SWRBPageCourseList->setFilter(ui->CBoxCourseStatus->currentText(), ui->CBoxCourseType->currentText());
}

// ---- course messages ----------------------------------------------------------------

void DialogHomePage::slot_QueryCourseChatRecord_reply(QJsonObject obj, void *)
{
    if (obj.isEmpty())
        return;
    const QString msg = obj.value("msg").toString();
    if (!msg.isEmpty()) {
        ReplyNotice::show(msg);
        return;
    }
    for (const QJsonValue &value : obj.value("body").toObject().value("rows").toArray())
        storeCourseChatRecord(value.toObject());
}

void DialogHomePage::storeCourseChatRecord(const QJsonObject &record)
{
    ChatClient::instance()->storeMessage(record.value("ciId").toInt(), -1, recordTime(record),
                                         record.value("uiId").toInt(), record.value("ccrType").toInt(),
                                         ChatRecordRow::courseMessage(record), false, true);
}

void DialogHomePage::slot_course_chat_msg_received(uint roomId, QDateTime, uint, uint msgType, QJsonObject)
{
    if (countUnread(*m_courseList, FormChat::CourseChat, static_cast<int>(roomId)) && msgType == ChatNoticeCard)
        ui->labelReadFlag->show();
}

void DialogHomePage::slot_room_cmd_chat_msg_received(uint, uint, uint, QJsonObject)
{
    ui->labelReadFlag->show();
}

// ---- friend list --------------------------------------------------------------------

void DialogHomePage::connectFriendRow(WidgetFriend *row)
{
    connect(row, &WidgetFriend::signal_checked, this, &DialogHomePage::slot_wf_checked);
    connect(row, &WidgetFriend::signal_contextmenu, this, &DialogHomePage::slot_wf_contextmenu);
    m_friendList->append(row);
}

WidgetFriend *DialogHomePage::addFriendRow(const QJsonObject &record)
{
    const int friendId = record.value("uflUiId").toInt();
    const int lastType = record.value("lastSendType").toInt();
    const QString lastContent = record.value("lastContent").toString();
    QString option;
    if (lastType == ChatClassroomCard) {
        QJsonParseError parseError;
        const QJsonDocument card = QJsonDocument::fromJson(lastContent.toUtf8(), &parseError);
        if (parseError.error == QJsonParseError::NoError)
            option = card.object().value("option").toString();
    }
    const QString name = record.value("friendName").toString();
    const QString head = record.value("friendHeadimg").toString();
    const QString phone = record.value("friendPhone").toString();
    DataCenter::instance()->addFriend(friendId, name, head, phone);
    auto *row = new WidgetFriend(friendId, head, name, phone, record.value("noreadTotal").toInt(),
                                 QDateTime::fromString(record.value("lastReadTime").toString(), "yyyy-MM-dd hh:mm:ss"),
                                 this);
    row->setLastMessage(lastType, lastContent, QString(), option);
    connectFriendRow(row);
    return row;
}

void DialogHomePage::fillFriendList(const QJsonObject &reply, bool queryRecords)
{
    for (const QJsonValue &value : reply.value("body").toObject().value("rows").toArray()) {
        WidgetFriend *row = addFriendRow(value.toObject());
        if (queryRecords)
            queryFriendChatRecords(row->friendId(), &DialogHomePage::slot_QueryFriendChatRecord_reply);
    }
}

void DialogHomePage::slot_GetFriends_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    fillFriendList(obj, true);
}

void DialogHomePage::reloadFriendList()
{
    PlatformRequest("aas", "user", "queryFriendList",
                    {{"page", "1"}, {"rows", "10000"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogHomePage::slot_UpdateFriend_reply_finished);
}

void DialogHomePage::slot_UpdateFriend_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj))
        return;
    fillFriendList(obj, false);
    if (m_friendList->firstId() != -1)
        slot_wf_checked(m_friendList->firstId());
    else if (ui->PButtonGoodFriend->isChecked())
        showPlaceHolders();
}

void DialogHomePage::queryFriendChatRecords(int friendId, void (DialogHomePage::*slot)(QJsonObject, void *))
{
    PlatformRequest("cs", "friendChat", "queryList",
                    {{"uiId", QString::number(friendId)}, {"reviceUiId", QString::number(g_nUserId)},
                     {"page", "1"}, {"rows", "10"}})
        .send(this, slot);
}

void DialogHomePage::storeFriendChatRecords(const QJsonObject &reply)
{
    const QString error = PlatformRequest::failureText(reply);
    if (!error.isEmpty()) {
        ReplyNotice::show(error);
        return;
    }
    for (const QJsonValue &value : reply.value("body").toObject().value("rows").toArray())
        storeFriendChatRecord(value.toObject());
}

void DialogHomePage::slot_QueryFriendChatRecord_reply(QJsonObject obj, void *)
{
    storeFriendChatRecords(obj);
}

void DialogHomePage::slot_AddFriendChatRecord_reply(QJsonObject obj, void *)
{
    QPointer<DialogHomePage> self(this);
    storeFriendChatRecords(obj);
    if (self && m_nNewFriendId != -1)
        slot_wf_checked(m_nNewFriendId);
}

void DialogHomePage::storeFriendChatRecord(const QJsonObject &record)
{
    ChatClient::instance()->storeMessage(FriendRoomId, ChatRecordRow::friendOf(record, g_nUserId), recordTime(record),
                                         record.value("uiId").toInt(), record.value("ucrType").toInt(),
                                         ChatRecordRow::friendMessage(record), false, true);
}

void DialogHomePage::slot_wf_checked(int FriendId)
{
    m_nCurFriendId = FriendId;
    m_friendList->select(FriendId);
    openChat(FormChat::FriendChat, FriendId, ui->PButtonGoodFriend, ui->SWFCPageFriend);
}

void DialogHomePage::slot_PButtonGoodFriend_clicked()
{
    showListTab(ui->SWFCPageFriend, QStringLiteral("输入用户名称/用户手机"));
    if (m_friendList->firstId() == -1)
        showPlaceHolders();
    else
        slot_wf_checked(m_nCurFriendId > 0 ? m_nCurFriendId : m_friendList->firstId());
}

void DialogHomePage::slot_friend_chat_msg_received(QDateTime sendTime, uint sendUserId, uint receiverId,
                                                   uint msgType, QJsonObject obj)
{
    const QString content = obj.value("content").toString();
    QJsonParseError parseError;
    const QJsonDocument contentJson = QJsonDocument::fromJson(content.toUtf8(), &parseError);
    const QString option = parseError.error == QJsonParseError::NoError
                               ? contentJson.object().value("option").toString()
                               : QString();
    // The user's own message from another device belongs to the chat with its receiver.
    const bool isOwn = static_cast<int>(sendUserId) == g_nUserId;
    const int friendId = static_cast<int>(isOwn ? receiverId : sendUserId);
    auto *row = qobject_cast<WidgetFriend *>(countUnread(*m_friendList, FormChat::FriendChat, friendId));
    if (!row)
        return;
    row->setLastMessage(static_cast<int>(msgType), content, sendTime.toString("hh:mm"), option);
    if (msgType == ChatNoticeCard && !isOwn)
        ui->labelReadFlag->show();
}

void DialogHomePage::slot_friend_removed(int friendId)
{
    if (m_friendList->remove(friendId))
        ui->SWAPageChatting->closeChatIfCurrent(friendId);
    selectFirstRow(*m_friendList, m_nCurFriendId, &DialogHomePage::slot_wf_checked);
}

void DialogHomePage::slot_WidgetNews_deleteFriend(int nFriendId)
{
    if (m_pWidgetMenu->isVisible())
        m_pWidgetMenu->hide();
    if (!DataCenter::instance()->isFriend(nFriendId))
        return;
    ui->SWAPageChatting->closeChatIfCurrent(nFriendId);
    m_friendList->clear();
    DataCenter::clearFriends();
    reloadFriendList();
}

void DialogHomePage::slot_WidgetNews_FriendAdd(int FriendId)
{
    DataCenter *data = DataCenter::instance();
    if (FriendId == g_nUserId || data->isFriend(FriendId)) {
        slot_wf_checked(FriendId);
        return;
    }
    data->addFriend(FriendId, QString(), QString(), QString());
    PlatformRequest("aas", "user", "getUserInfoById", {{"uiId", QString::number(FriendId)}})
        .send(this, &DialogHomePage::slot_WidgetNews_FriendAdd_reply);
}

void DialogHomePage::slot_WidgetNews_FriendAdd_reply(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，同意好友申请失败！")))
        return;
    const QJsonObject body = obj.value("body").toObject();
    const int uiId = body.value("uiId").toInt();
    const QString name = body.value("nickName").toString();
    const QString head = body.value("headimg").toString();
    const QString phone = body.value("phone").toString();
    connectFriendRow(new WidgetFriend(uiId, head, name, phone, 0, QDateTime::currentDateTime(), this));
    DataCenter::instance()->addFriend(uiId, name, head, phone);
    queryFriendChatRecords(uiId, &DialogHomePage::slot_AddFriendChatRecord_reply);
    m_nNewFriendId = uiId;
}

void DialogHomePage::slot_news_chat_msg_received(QJsonObject obj)
{
    ui->labelReadFlag->show();
    if (obj.value("content").toString().contains(QStringLiteral("通过你的好友请求")))
        slot_WidgetNews_FriendAdd(obj.value("targetId").toString().toInt());
}

void DialogHomePage::slot_redirect_friend_chat(int uiId)
{
    m_nCurFriendId = uiId;
    ui->PButtonGoodFriend->click();
}

void DialogHomePage::slot_update_friend_list(int)
{
    ui->PButtonGoodFriend->setChecked(true);
}

void DialogHomePage::slot_wf_contextmenu(int FriendId)
{
    m_pWidgetMenu->hide();
    m_pWidgetMenu->setFriendId(FriendId);
    if (!DataCenter::instance()->isFriend(FriendId))
        return;
    m_pWidgetMenu->show();
    m_pWidgetMenu->raise();
    const QPoint pointer = QCursor::pos() - pos();
    const int lowest = height() - m_pWidgetMenu->height();
    m_pWidgetMenu->move(pointer.x(), pointer.y() > lowest ? lowest : pointer.y());
}

// ---- searches of the answer area ------------------------------------------------------

void DialogHomePage::clearResults(QLayout *layout)
{
    // Every item but the last, the "more" button, is a result.
    while (layout->count() > 1) {
        QLayoutItem *item = layout->takeAt(0);
        delete item->widget();
        delete item;
    }
}

void DialogHomePage::initSearches()
{
    m_userSearch = {"aas", "user", "findUserByNameOrPhone", "nickName",
                    &DialogHomePage::slot_UsersFind_reply, &DialogHomePage::slot_PButtonMoreFriends_reply_finished,
                    ui->SWAPageFriend, ui->VLayoutSearchFriend, ui->SAWContentsSearchFriend, kRowHeight,
                    ui->PButtonMoreFriends, QStringLiteral("查找……"), QStringLiteral("更多朋友……")};
    m_courseSearch = {"rms", "course", "searchCourseList", "searchName",
                      &DialogHomePage::slot_CoursesFind_reply, &DialogHomePage::slot_PButtonMoreCourses_reply,
                      ui->SWAPageCourse, ui->VLayoutSearchCourse, ui->SAWContentsSearchCourse, kCourseCardHeight,
                      ui->PButtonMoreCourses, QStringLiteral("教室查找……"), QStringLiteral("更多课程……")};
}

void DialogHomePage::slot_PButtonAnswerFind_clicked()
{
    if (!ui->PButtonGoodFriend->isChecked() && !ui->PButtonAnswerCourse->isChecked())
        return;
    Search &search = ui->PButtonGoodFriend->isChecked() ? m_userSearch : m_courseSearch;
    ui->PButtonAnswerFind->setEnabled(false);
    search.text = ui->LEditAnswerFind->text().trimmed();
    ++search.generation;
    search.pagesShown = 0;
    search.totalPages = 0;
    ui->SWidgetAnswer->setCurrentWidget(search.resultsPage);
    clearResults(search.results);
    search.resultsContents->setFixedHeight(kMoreButtonHeight);
    search.moreButton->setText(search.startText);
    requestSearchPage(search, 1);
}

void DialogHomePage::requestSearchPage(Search &search, int page)
{
    search.isLoading = true;
    QJsonObject params{{"page", QString::number(page)}, {"rows", QString::number(kSearchPageRows)},
                       {"uiId", QString::number(g_nUserId)}};
    if (!search.text.isEmpty())
        params.insert(search.textParam, search.text);
    PlatformRequest(search.pathWord, search.service, search.method, params)
        .send(this, page == 1 ? search.firstPageReply : search.nextPageReply,
              reinterpret_cast<void *>(static_cast<quintptr>(search.generation)));
}

void DialogHomePage::requestNextSearchPage(Search &search)
{
    // The text says whether pages remain; one page at a time is on its way.
    if (search.moreButton->text() != search.moreText || search.isLoading)
        return;
    requestSearchPage(search, search.pagesShown + 1);
}

bool DialogHomePage::acceptSearchReply(Search &search, void *generation, const QJsonObject &obj,
                                       const QString &networkFailure)
{
    // A reply of an earlier search is late: the rows it would add belong to no search shown.
    if (reinterpret_cast<quintptr>(generation) != static_cast<quintptr>(search.generation))
        return false;
    search.isLoading = false;
    if (search.pagesShown == 0)
        ui->PButtonAnswerFind->setEnabled(true);
    const QString error = PlatformRequest::failureText(obj, networkFailure);
    if (error.isEmpty())
        return true;
    ReplyNotice::showShared(error);
    return false;
}

void DialogHomePage::addSearchResult(Search &search, QWidget *result)
{
    search.results->insertWidget(search.results->count() - 1, result);
}

void DialogHomePage::finishSearchPage(Search &search, const QJsonObject &body)
{
    // Every item of the results but the last, the "more" button, is a result.
    search.resultsContents->setFixedHeight(kMoreButtonHeight + (search.results->count() - 1) * search.resultHeight);
    ++search.pagesShown;
    search.totalPages = body.value("totalPages").toInt();
    search.moreButton->setText(search.pagesShown >= search.totalPages ? QStringLiteral("没有更多了……")
                                                                      : search.moreText);
}

void DialogHomePage::addUserRows(const QJsonObject &body)
{
    for (const QJsonValue &value : body.value("rows").toArray()) {
        auto *row = new WidgetSearchFriend(value.toObject(), this);
        connect(row, &WidgetSearchFriend::signal_enter_friend_chat, this, &DialogHomePage::slot_wf_checked);
        connect(row, &WidgetSearchFriend::signal_UpShowMark, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
        row->setFixedHeight(kRowHeight);
        addSearchResult(m_userSearch, row);
    }
    finishSearchPage(m_userSearch, body);
}

void DialogHomePage::slot_UsersFind_reply(QJsonObject obj, void *search)
{
    if (acceptSearchReply(m_userSearch, search, obj, QStringLiteral("网络异常，查找失败！")))
        addUserRows(obj.value("body").toObject());
}

void DialogHomePage::slot_PButtonMoreFriends_clicked()
{
    requestNextSearchPage(m_userSearch);
}

void DialogHomePage::slot_PButtonMoreFriends_reply_finished(QJsonObject obj, void *search)
{
    if (acceptSearchReply(m_userSearch, search, obj, QStringLiteral("网络异常，查找更多用户失败！")))
        addUserRows(obj.value("body").toObject());
}

void DialogHomePage::addCourseCards(const QJsonObject &body, bool connectMask)
{
    for (const QJsonValue &value : body.value("rows").toArray()) {
        const QJsonObject row = value.toObject();
        const CourseInfo info = CourseInfo::fromSearchRow(row);
        if (info.cjuType == 2 || row.value("ciType").toInt() == 3)
            continue;
        auto *card = new WidgetCourse(info, this);
        connect(card, &WidgetCourse::signal_enter_course_chat, this, &DialogHomePage::slot_wcl_checked);
        if (connectMask)
            connect(card, &WidgetCourse::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
        addSearchResult(m_courseSearch, card);
    }
    finishSearchPage(m_courseSearch, body);
}

void DialogHomePage::slot_CoursesFind_reply(QJsonObject obj, void *search)
{
    if (acceptSearchReply(m_courseSearch, search, obj, QStringLiteral("网络异常，查找课程失败！")))
        addCourseCards(obj.value("body").toObject(), true);
}

void DialogHomePage::slot_PButtonMoreCourses_clicked()
{
    requestNextSearchPage(m_courseSearch);
}

void DialogHomePage::slot_PButtonMoreCourses_reply(QJsonObject obj, void *search)
{
    if (acceptSearchReply(m_courseSearch, search, obj, QStringLiteral("网络异常，查找更多课程失败！")))
        addCourseCards(obj.value("body").toObject(), false);
}
