// The home window's frame: construction, the session it opens, its events.
#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include "core/ChatClient.h"
#include "core/DataCenter.h"
#include "core/DrawWindowShadow.h"
#include "core/FilterDrag.h"
#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "home/AnswerRowList.h"
#include "home/WidgetMenu.h"
#include "social/DialogNewsCenter.h"

#include <QDir>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QTimer>

// The order matters: the connections need the widgets and the menu that setupForm() creates, and
// startSession() comes last because it clicks a button and joins chat rooms whose messages need
// their slots connected.
DialogHomePage::DialogHomePage(QWidget *parent)
    : HomeWindow(parent), ui(std::make_unique<Ui::DialogHomePage>())
{
    setupForm();
    connectPages();
    connectChatClient();
    startSession();
}

DialogHomePage::~DialogHomePage()
{
    // Created without a parent in startSession(), so nothing else in the window's teardown would
    // delete it. The global is cleared right after, so that it does not point at a deleted object.
    delete g_pForOneLogin;
    g_pForOneLogin = nullptr;
    // The message centre may still be inside its exec() when a forced logout closes us:
    // then it goes once that run has returned. Otherwise it goes now, for after "×" no
    // event loop runs again that would delete it later.
    if (m_isNewsCenterRunning && m_pNewsCenter)
        m_pNewsCenter->deleteLater();
    else
        delete m_pNewsCenter;
    // Cleared only while it still names this window; if another home window has been put there in
    // the meantime, its pointer must survive.
    if (g_pHomePage == this)
        g_pHomePage = nullptr;
}

// Builds everything the window owns on screen before any page is connected. setupUi() has to be
// first, since the lists, filters and boxes below all use widgets it creates.
void DialogHomePage::setupForm()
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    // Each list gets a layout together with the scroll content whose height it will set; the two
    // must belong to the same scroll area.
    m_friendList = std::make_unique<AnswerRowList>(ui->VLayoutFriends, ui->SAWContentsFriend);
    m_courseList = std::make_unique<AnswerRowList>(ui->VLayoutCourses, ui->SAWContentsCourse);
    initSearches();
    applyStyle();

    m_pWidgetMenu = new WidgetMenu(this);
    connect(m_pWidgetMenu, &WidgetMenu::signal_SubMark, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
    m_pWidgetMenu->hide();

    // Without a system frame the window has no title bar, so closing, minimising and dragging are
    // provided by the buttons and the drag filter below.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    // Lets the area around the form stay see-through, where paintEvent() draws the shadow.
    setAttribute(Qt::WA_TranslucentBackground);
    m_pFilterDrag = new FilterDrag(this);
    ui->WidgetRightTop->installEventFilter(m_pFilterDrag);
    // Qt asks the filter installed last first. On WidgetRightTop this window therefore sees a
    // press before m_pFilterDrag does, and can switch dragging on in time for that same press. The
    // casts give the braced list one element type, which the loop needs.
    for (QWidget *watched : {static_cast<QWidget *>(ui->CBoxCourseStatus), static_cast<QWidget *>(ui->CBoxCourseType),
                             ui->WidgetRightTop, static_cast<QWidget *>(ui->LEditFind),
                             static_cast<QWidget *>(ui->LEditAnswerFind)})
        watched->installEventFilter(this);
    // Ends the dialog with the accepted result, so a caller running exec() can tell "×" from a
    // rejected dialog.
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->PButtonMinimize, &QPushButton::clicked, this, &QWidget::showMinimized);

    // Return in a search field must not click a button of the window.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);
    // Comes after the loop above, which reaches just the buttons that exist at that moment; a
    // button created later would keep its auto-default.
    buildButtonGroups();
    // The type box fires its change slot as it is filled, which asks the course list
    // for its first page under ("全部", "全部"); the status box is filled first, while
    // the type box is empty, and so fires nothing.
    ui->CBoxCourseStatus->addItems({QStringLiteral("全部"), QStringLiteral("进行中"), QStringLiteral("未开始"),
                                    QStringLiteral("已结束")});
    ui->CBoxCourseType->addItems({QStringLiteral("全部"), QStringLiteral("教师课程"), QStringLiteral("学生课程")});
    ui->CBoxCourseStatus->setView(new QListView(ui->CBoxCourseStatus));
    ui->CBoxCourseType->setView(new QListView(ui->CBoxCourseType));
    // The window deletes itself once closed, so it has to be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    // Called directly to fill the picture and the balance once; later changes reach the same slot
    // through the profile page's signal.
    slot_load_head_img();
    UpdateBalance();
    // The first income text is the short form, but to the fen: never an exponent.
    ui->labelUserIncome->setText(Money::amountText(g_dUserIncome));

    ui->SWidgetAnswer->setCurrentWidget(ui->SWAPageFriend);
    ui->PButtonMoreFriends->setText(QStringLiteral("查找……"));
    ui->labelReadFlag->hide();
}

// Wires the navigation buttons and the embedded pages to the window. The pages do not know each
// other: what one of them reports passes through a slot of this window or a direct connection made
// here.
void DialogHomePage::connectPages()
{
    connect(ui->PButtonLoginOut, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonLoginOut_clicked);
    connect(ui->pagePersonalProfile, &FormPersonalProfile::signal_load_head_img, this,
            &DialogHomePage::slot_load_head_img);
    connect(ui->PButtonCourseCalendar, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonCourseCalendar_clicked);
    connect(ui->PButtonCourseList, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonCourseList_clicked);
    connect(ui->PButtonCreateCourse, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonCreateCourse_clicked);
    connect(ui->PButtonBackCourse, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonBackCourse_clicked);
    // Cancelling in the course editor and the back button share one slot, so both ways out of the
    // editor behave alike.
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
    // A signal that clicks a button: the window then acts just as if the user had pressed
    // pushButtonCarriage, whatever is connected to it.
    connect(cloud, &FormCloudDisk::signal_carriage_success, ui->pushButtonCarriage, &QPushButton::click);
    connect(cloud, &FormCloudDisk::signal_authorize_success, this, &DialogHomePage::slot_authorize_success);
    // signal_SelfLogin is this window's relay of the single-login notice; it goes to the cloud
    // disk here and to the chat page at the end of this method.
    connect(this, &DialogHomePage::signal_SelfLogin, cloud, &FormCloudDisk::slot_SelfLogin);
    connect(ui->PButtonCloud, &QPushButton::clicked, cloud, &FormCloudDisk::slot_ShowCloudDisk);

    // These three pages open through their own slots, with no slot of the window in between.
    connect(ui->pushButtonMyCoupon, &QPushButton::clicked, ui->pageMyCoupon, &FormMyCoupon::slot_ShowMyCoupon);
    connect(ui->pushButtonMyBill, &QPushButton::clicked, ui->pageMyBill, &FormMyBill::slot_ShowMyBill);
    connect(ui->pushButtonMyOrder, &QPushButton::clicked, ui->pageMyOrder, &FormMyOrder::slot_showMyOrder);

    connect(ui->SWRBPageWCR, &WidgetCreateRevise::signal_AddCourse, this, &DialogHomePage::slot_AddCourse);
    connect(ui->SWRBPageCourseList, &WidgetCourseList::signal_course_deleted, this,
            &DialogHomePage::slot_course_deleted);
    connect(ui->SWRBPageCourseList, &WidgetCourseList::signal_update_calendar, this,
            &DialogHomePage::slot_update_calendar_Course);
    connect(ui->PButtonMoreCourses, &QPushButton::clicked, this, &DialogHomePage::slot_PButtonMoreCourses_clicked);

    // The mask requests of the embedded pages meet in slot_ShowMarkDialog_clicked, which also
    // serves the menu. A new page that opens modal dialogs needs a connection like these.
    connect(ui->pagePersonalProfile, &FormPersonalProfile::Signal_ShowMask, this,
            &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(ui->pageMyOrder, &FormMyOrder::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(ui->SWRBPageSearchCourseList, &WidgetSearchCourseList::Signal_ShowMask, this,
            &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(cloud, &FormCloudDisk::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);
    connect(ui->SWAPageChatting, &FormChat::Signal_ShowMask, this, &DialogHomePage::slot_ShowMarkDialog_clicked);

    connect(ui->SWAPageChatting, &FormChat::signal_redirect_friend_chat, this, &DialogHomePage::slot_redirect_friend_chat);
    connect(ui->SWAPageChatting, &FormChat::signal_remove_from_course, this, &DialogHomePage::slot_remove_from_course);
    connect(this, &DialogHomePage::signal_SelfLogin, ui->SWAPageChatting, &FormChat::slot_SelfLogin);
}

// Subscribes the window to the shared chat and data objects. Qt drops these connections when the
// window is destroyed, so a message that comes later does not reach a deleted window.
void DialogHomePage::connectChatClient()
{
    ChatClient *chat = ChatClient::instance();
    connect(chat, &ChatClient::signal_news_chat_msg_received, this, &DialogHomePage::slot_news_chat_msg_received);
    connect(chat, &ChatClient::signal_friend_chat_msg_received, this, &DialogHomePage::slot_friend_chat_msg_received);
    connect(chat, &ChatClient::signal_course_chat_msg_received, this, &DialogHomePage::slot_course_chat_msg_received);
    connect(chat, &ChatClient::signal_room_cmd_msg_received, this, &DialogHomePage::slot_room_cmd_chat_msg_received);
    connect(chat, &ChatClient::signal_update_balance, this, &DialogHomePage::slot_update_balance);
    // Goes straight to the withdrawal page, past the window.
    connect(chat, &ChatClient::signal_bind_wechat, ui->pageWithdraw, &Withdraw::slot_bind_wechat);
    connect(chat, &ChatClient::signal_delete_friend, this, &DialogHomePage::slot_WidgetNews_deleteFriend);
    connect(chat, &ChatClient::signal_get_coupon, this, &DialogHomePage::slot_get_coupon);
    DataCenter *data = DataCenter::instance();
    connect(data, &DataCenter::signal_friend_removed, this, &DialogHomePage::slot_friend_removed);
    // The shared caches ask the platform for this window's pages; their failures show here.
    connect(data, &DataCenter::signal_request_failed, this, [](const QString &text) { ReplyNotice::show(text); });
    connect(chat, &ChatClient::signal_request_failed, this, [](const QString &text) { ReplyNotice::showShared(text); });
}

// The rooms, the single-login watch and the message centre of the logged-in user, then
// the start-up requests once an event loop runs.
void DialogHomePage::startSession()
{
    joinRoom(SpiritRoomId);
    joinRoom(FriendRoomId);
    // mkpath() creates the missing levels in one call and also succeeds when the folder exists.
    // For room 5 and user 42 the path ends in chats/5/42.
    QDir().mkpath(g_strAppDataPath + QStringLiteral("chats/%1/%2").arg(FriendRoomId).arg(g_nUserId));
    // Runs slot_PButtonCourse_clicked, connected in connectPages(), so the window opens on the
    // course side as if the user had chosen it.
    ui->PButtonCourse->click();

    g_pForOneLogin = new ForOneLogin;
    connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, this, &DialogHomePage::slot_SelfLogin);
    // Has no parent either; the destructor decides how it is deleted, depending on whether its
    // exec() is still running.
    m_pNewsCenter = new DialogNewsCenter;
    connect(m_pNewsCenter, &DialogNewsCenter::signal_FriendAdd, this, &DialogHomePage::slot_WidgetNews_FriendAdd);
    // Connected after the window's own slot, so for the same signal Qt calls the message centre
    // second.
    connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, m_pNewsCenter.data(), &DialogNewsCenter::slot_SelfLogin);
    // Fires once the event loop runs, and not at all if the window is destroyed before that.
    QTimer::singleShot(0, this, &DialogHomePage::slot_init);
}

// The Latin-1 copy of the host lives until the end of this statement, so the pointer passed is
// good just for the duration of the call. The port is cut to 16 bits: 70000 would arrive as 4464.
void DialogHomePage::joinRoom(int roomId)
{
    ChatClient::instance()->joinRoom(g_nUserId, roomId, g_strChatServerHost.toLatin1().constData(),
                                     static_cast<unsigned short>(g_nChatServerPort));
}

// Sends the start-up requests one after another without waiting. Their replies can arrive in any
// order, so none of the reply slots may count on another having run.
void DialogHomePage::slot_init()
{
    queryOrganizationDetail();
    // Enters the user's own name and picture in the shared cache before the friend and course
    // replies come in.
    DataCenter::instance()->setUserInfo(g_nUserId, g_strNickName, g_strHeadImg, g_strPhone);
    const QString uiId = QString::number(g_nUserId);
    PlatformRequest("cds", "notice", "queryNotReadCountByUiId", {{"uiId", uiId}})
        .send(this, &DialogHomePage::slot_queryNotReadCount_reply_finished);
    // Asks for the friends as one page of up to 10000 rows, as the course request below does; no
    // second page is requested here.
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

// Watches the widgets registered in setupForm() for two things: presses that switch window
// dragging, and Return in the search fields.
bool DialogHomePage::eventFilter(QObject *watched, QEvent *event)
{
    // A press on one of the two boxes switches dragging off, so using a box does not move the
    // window; the next press on the bar itself switches it on again.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        if (watched == ui->CBoxCourseStatus || watched == ui->CBoxCourseType)
            m_pFilterDrag->disableDrag();
        else if (watched == ui->WidgetRightTop)
            m_pFilterDrag->enableDrag();
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the number pad; both start a search.
        // With an empty field neither does.
        const bool isEnter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (isEnter && watched == ui->LEditFind && !ui->LEditFind->text().isEmpty())
            on_PButtonFind_clicked();
        // The find button is disabled while a first page is on its way; Return obeys it.
        else if (isEnter && watched == ui->LEditAnswerFind && !ui->LEditAnswerFind->text().isEmpty()
                 && ui->PButtonAnswerFind->isEnabled())
            slot_PButtonAnswerFind_clicked();
    }
    // The event is passed on in every case, so the drag filter and the widget still get the
    // presses and keys handled above.
    return QDialog::eventFilter(watched, event);
}

void DialogHomePage::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject the dialog on Escape and so close the whole home window; returning here
    // keeps it open. Other keys get the usual handling.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
