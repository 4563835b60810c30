/*
 * Keeps the classroom's member list as one WidgetUser per member. The layout VLayoutUser is the
 * only store of rows: lookups and counts walk it afresh through rows(). Rows come from SelfAdd,
 * the paged user list, members entering and staff replies; a later platform reply fills in what a
 * new row lacks. Afterwards FollowClasstypeChange, slot_HandChange and updateAllForbidState bring
 * the controls, hand counts and forbid button into line. Actions in a row are passed to the
 * MemberListClassroom, and m_Presence keeps the times of entering and leaving.
 */
#include "classroom_tools/DialogUserList.h"

#include "ui_DialogUserList.h"

#include "classroom_tools/MemberListClassroom.h"
#include "classroom_tools/MemberListRules.h"
#include "classroom_tools/WidgetUser.h"
#include "core/ChatClient.h"
#include "core/Clock.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/RequestText.h"
#include "core/RoomCommand.h"

#include <QDebug>
#include <QJsonArray>

namespace {

// setContentsHeight multiplies this by the number of rows, so it has to change together with the
// height of a row.
constexpr int kRowHeight = 45;
constexpr int kRowsPerPage = 100;
constexpr int kTeacher = MemberListRules::Teacher;
constexpr int kAssistant = MemberListRules::Assistant;
constexpr int kStudent = MemberListRules::Student;

// The content of the forbid command: slot_PButtonAllForbid_reply sends these values and
// forbidLabelUpdate reads them.
const QString kForbidden = QStringLiteral("Y");
const QString kAllowed = QStringLiteral("N");

bool isStaff(int identity)
{
    return MemberListRules::isStaff(identity);
}

// A copy of the four values the rules look at; a row that changes later needs a new Member.
MemberListRules::Member ruleMember(const WidgetUser *row)
{
    return {row->m_UserId, row->m_Identity, row->m_IsOnline, row->m_TerminalType};
}

// A missing or wrongly typed body or rows gives an empty array, and first() of that an empty
// record, which showFailure then reports. Callers need no checks of their own.
QJsonArray replyRows(const QJsonObject &reply)
{
    return reply.value("body").toObject().value("rows").toArray();
}

// Shows why a member-record reply cannot be used; false when `record` can.
bool showFailure(const QJsonObject &reply, const QJsonObject &record, const QString &networkText,
                 const QString &missingText)
{
    // An error of the request goes before a missing record: a failed reply has no record either,
    // and its own text says more.
    const QString error = PlatformRequest::failureText(reply, networkText);
    if (error.isEmpty() && !record.isEmpty())
        return false;
    ReplyNotice::showShared(error.isEmpty() ? missingText : error);
    return true;
}

void logReply(const char *where, const QJsonObject &reply)
{
    // Member replies carry names and phone numbers, so they go to the log through MaskLogText and
    // not as they came.
    qDebug().noquote() << QString::fromLatin1(where) + QStringLiteral(":obj=") + MaskLogText(reply);
}

} // namespace

DialogUserList::DialogUserList(MemberListClassroom *classroom, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogUserList>())
    , m_pClassroom(classroom)
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    installEventFilter(new FilterDrag(this, nullptr));
    setAttribute(Qt::WA_TranslucentBackground);
    applyStyle();
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PButtonAllMute, &QPushButton::clicked, this, &DialogUserList::slot_PButtonAllMute_clicked);
    connect(ui->PButtonAllForbid, &QPushButton::clicked, this, &DialogUserList::slot_PButtonAllForbid_clicked);
    connectClassroom();
}

DialogUserList::~DialogUserList() = default;

// The lambdas hold the plain classroom pointer. With `this` as context the connections end with
// the list, not with the classroom, so the classroom has to outlive every signal sent from here.
void DialogUserList::connectClassroom()
{
    MemberListClassroom *classroom = m_pClassroom;
    connect(ui->PButtonAllDown, &QPushButton::clicked, this, [classroom] { classroom->slot_PButtonAllDown_clicked(); });
    connect(this, &DialogUserList::signal_SelfAddComplete, this, [classroom] { classroom->slot_SelfAddComplete(); });
    connect(this, &DialogUserList::signal_UserEnterRoomComplete, this,
            [classroom](int userId) { classroom->slot_UserEnterRoomComplete(userId); });
    connect(this, &DialogUserList::signal_GetUserInfoComplete, this,
            [classroom](int userId) { classroom->slot_GetUserInfoComplete(userId); });
}

void DialogUserList::applyStyle()
{
    // The rows' own frames are named WidgetMain too: the list's rounded frame is only its own.
    ui->WidgetMain->setStyleSheet(
        QStringLiteral("DialogUserList>QWidget#WidgetMain{background:#1d1d1f;border-radius:10px;}"));
    ui->WidgetForm->setStyleSheet(QStringLiteral(
        "QWidget#WidgetForm{background:rgb(74, 75, 82);border-bottom-left-radius:10px;"
        "border-bottom-right-radius:10px;}"
        "QLabel{color:white;font:14px \"黑体\";}"
        "QScrollArea,QWidget#qt_scrollarea_viewport,QWidget#SAWContentsUser{background:transparent;border:none;}"
        "QScrollBar:vertical{width:6px;background:transparent;margin:0;}"
        "QScrollBar::handle:vertical{background:rgb(140,140,145);border-radius:3px;min-height:30px;}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}"));
    // Rows are wider than the area by their form; only the vertical bar scrolls.
    ui->SAreaUser->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area fills its contents with the window colour; beside the rows the
    // form's grey shows instead.
    ui->SAWContentsUser->setAutoFillBackground(false);
    const QString caption = QStringLiteral("QLabel{color:#2d9dff;font:12px \"黑体\";}");
    ui->LabelAllUpDown->setStyleSheet(caption);
    ui->LabelAllMicrophone->setStyleSheet(caption);
    ui->PButtonAllDown->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/res/classroom/AllClose.png);}"));
    ui->PButtonAllMute->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/res/classroom/allMute.png);}"));
    ui->PButtonAllForbid->setStyleSheet(
        QStringLiteral("QPushButton{border-image:url(:/res/classroom/被禁言.png);}"
                       "QPushButton:checked{border-image:url(:/res/classroom/允许发言.png);}"));
    ui->PButtonClose->setStyleSheet(QStringLiteral("QPushButton{color:white;border:none;background:transparent;}"));
    // Sets the button, its caption and the caption's colour together, so the list starts out
    // showing that not everybody is forbidden.
    showAllForbid(false);
}

// The rows in the order shown. The list is a snapshot, so a caller may take rows out of the layout
// while walking it, as WidgetUserSort does.
QList<WidgetUser *> DialogUserList::rows() const
{
    QList<WidgetUser *> result;
    for (int i = 0; i < ui->VLayoutUser->count(); ++i) {
        // A layout item that holds no WidgetUser, such as a spacer, gives null here and is
        // skipped.
        if (auto *row = qobject_cast<WidgetUser *>(ui->VLayoutUser->itemAt(i)->widget()))
            result.append(row);
    }
    return result;
}

// Gives null when no row has the id. A row that addRow made is found only after its caller has put
// it into the layout.
WidgetUser *DialogUserList::findUserWidget(int userId) const
{
    for (WidgetUser *row : rows()) {
        if (row->m_UserId == userId)
            return row;
    }
    return nullptr;
}

// A new row, wired to the classroom window; the caller places it.
WidgetUser *DialogUserList::addRow(int userId)
{
    // The contents widget is the parent and so owns the row; taking the row out of the layout does
    // not delete it.
    auto *row = new WidgetUser(userId, ui->SAWContentsUser);
    connectRow(row);
    return row;
}

void DialogUserList::connectRow(WidgetUser *row)
{
    MemberListClassroom *classroom = m_pClassroom;
    connect(row, &WidgetUser::signal_VideoOpen, this,
            [classroom](int userId, int type, bool isSelf) { classroom->slot_VideoOpen(userId, type, isSelf); });
    connect(row, &WidgetUser::signal_VideoClose, this,
            [classroom](int userId, int type, bool isSelf) { classroom->slot_VideoClose(userId, type, isSelf); });
    connect(row, &WidgetUser::signal_AudioInOpen, this, [classroom](int userId) { classroom->slot_AudioInOpen(userId); });
    connect(row, &WidgetUser::signal_AudioInClose, this,
            [classroom](int userId) { classroom->slot_AudioInClose(userId); });
    connect(row, &WidgetUser::signal_AuthorizeOperate, this,
            [classroom](int userId, bool isAllowed) { classroom->slot_AuthorizeOperate(userId, isAllowed); });
    connect(row, &WidgetUser::signal_RevokePromote, this,
            [classroom](int cjuId, bool isPromotion) { classroom->slot_wu_RevokePromote(cjuId, isPromotion); });
    connect(row, &WidgetUser::signal_Reward, this, [classroom](WidgetUser *wu) { classroom->slot_wu_Reward(wu); });
    connect(row, &WidgetUser::signal_Delete, this, [classroom](WidgetUser *wu) { classroom->slot_wu_Delete(wu); });
    connect(row, &WidgetUser::signal_Forbid, this,
            [classroom](WidgetUser *wu, bool isForbidden) { classroom->slot_wu_Forbid(wu, isForbidden); });
    // The only signal that stays within the list: a changed hand alters nothing but the counts.
    connect(row, &WidgetUser::signal_HandDown, this, &DialogUserList::slot_HandChange);
}

void DialogUserList::setContentsHeight()
{
    // The scroll area's contents have a fixed height, 45 x 10 = 450 for ten rows, so every method
    // that adds rows must call this after placing them, or the rows would be squeezed.
    ui->SAWContentsUser->setFixedHeight(kRowHeight * ui->VLayoutUser->count());
}

// Asks for one member's record in the current room. `data` comes back as the second argument of
// `slot`; user_enter_room uses it to hand its row to slot_GetUser_reply.
void DialogUserList::postMemberRecord(int userId, void (DialogUserList::*slot)(QJsonObject, void *), void *data)
{
    PlatformRequest("rms", "courseJoinUser", "queryUserListByCiId",
                    {{"ciId", QString::number(g_nRoomId)}, {"cjuUiId", QString::number(userId)}, {"flag", "3"}})
        .send(this, slot, data);
}

// The own row is placed before the platform is asked, because slot_SelfAdd_reply looks it up by
// the id in the record and adds none itself.
void DialogUserList::SelfAdd()
{
    qDebug() << "DialogUserList::SelfAdd";
    WidgetUser *row = addRow(g_nUserId);
    row->setOnline(true);
    ui->VLayoutUser->addWidget(row);
    setContentsHeight();
    postMemberRecord(g_nUserId, &DialogUserList::slot_SelfAdd_reply, nullptr);
}

// The platform answers with the own user; a record naming anybody else counts as none.
void DialogUserList::slot_SelfAdd_reply(QJsonObject obj, void *)
{
    logReply("DialogUserList::slot_SelfAdd_reply", obj);
    const QJsonObject record = replyRows(obj).first().toObject();
    WidgetUser *row = findUserWidget(record.value("uiId").toInt());
    // A record without a matching row is passed on as an empty one, so both cases show the same
    // message and `row` is not null below.
    if (showFailure(obj, row ? record : QJsonObject(), QStringLiteral("网络异常，获取自身信息失败！"),
                    QStringLiteral("未能找到自身信息！")))
        return;
    row->m_cjuId = record.value("cjuId").toInt();
    row->setIdentity(record.value("cjuType").toInt());
    row->setName(record.value("nickName").toString());
    row->setMobileNumber(record.value("phone").toString());
    row->setRewardCount(record.value("awardTotal").toInt());
    row->setForbidChecked(record.value("isShutup").toInt() == 1);
    row->setTerminalType(record.value("loginFrom").toInt());
    // Has to follow setIdentity: the own role decides which controls all the rows show, not just
    // this one.
    FollowClasstypeChange();
    slot_HandChange();
    updateAllForbidState();
    // Sent last, when the own row is filled in and the counts and controls agree with it.
    emit signal_SelfAddComplete();
}

// Asks for the page m_Page, with up to 100 rows. The reply raises m_Page and calls this again, so
// pages are fetched one after another.
void DialogUserList::queryUserList()
{
    PlatformRequest("rms", "courseJoinUser", "queryUserListByCiId",
                    {{"ciId", QString::number(g_nRoomId)}, {"flag", "3"}, {"page", QString::number(m_Page)},
                     {"rows", QString::number(kRowsPerPage)}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogUserList::slot_GetUserList_reply);
}

void DialogUserList::slot_GetUserList_reply(QJsonObject obj, void *)
{
    logReply("DialogUserList::slot_GetUserList_reply", obj);
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取用户列表信息失败！")))
        return;
    const QJsonObject body = obj.value("body").toObject();
    const QJsonArray records = body.value("rows").toArray();
    for (const QJsonValue &value : records) {
        const QJsonObject record = value.toObject();
        const int userId = record.value("uiId").toInt();
        if (findUserWidget(userId))
            continue;  // the own row, or a member who entered before the list came
        WidgetUser *row = addRow(userId);
        row->m_cjuId = record.value("cjuId").toInt();
        row->setIdentity(record.value("cjuType").toInt());
        row->setRewardCount(record.value("awardTotal").toInt());
        row->setName(record.value("nickName").toString());
        emit signal_GetUserInfoComplete(userId);
        row->setMobileNumber(record.value("phone").toString());
        row->setForbidChecked(record.value("isShutup").toInt() == 1);
        ui->VLayoutUser->addWidget(row);
    }
    // Height, controls, counts and order are brought up to date once per page, not once per row.
    setContentsHeight();
    FollowClasstypeChange();
    slot_HandChange();
    WidgetUserSort();
    updateAllForbidState();
    // A page without rows ends the paging too, so a page count that the rows never
    // reach cannot keep the list asking.
    if (m_Page < body.value("totalPages").toInt() && !records.isEmpty()) {
        ++m_Page;
        queryUserList();
    }
}

void DialogUserList::user_enter_room(int userId, unsigned int mediaTypes)
{
    qDebug() << "DialogUserList::user_enter_room:user_id=" << userId << ",media_type=" << mediaTypes;
    // A returning member keeps his row, which only moves to the top; a second row would count him
    // twice.
    WidgetUser *row = findUserWidget(userId);
    if (row)
        ui->VLayoutUser->removeWidget(row);
    else
        row = addRow(userId);
    ui->VLayoutUser->insertWidget(0, row);
    setContentsHeight();
    row->setOnline(true);
    // mediaTypes is a set of bits: 1 and 8 are the two cameras, 2 is the microphone. A value of 3
    // means camera 0 and a microphone; 8 means camera 1 only, so the microphone gets state 2.
    row->m_HasCamera0 = mediaTypes & 1;
    row->m_HasCamera1 = mediaTypes & 8;
    // State 2 is for a member without the device, as opposed to 1 for open and 0 for closed.
    if (!(mediaTypes & (1 | 8)))
        row->setCameraState(2);
    if (!(mediaTypes & 2))
        row->setMicrophoneState(2);
    // The row travels as a plain pointer and is used when the reply comes, so it has to live until
    // then; the methods here only move rows and delete none.
    postMemberRecord(userId, &DialogUserList::slot_GetUser_reply, row);
    // The own user is not entered here; startClassTimes hands his id to the presence rules
    // separately.
    if (userId != g_nUserId)
        m_Presence.enter(userId, Clock::now());
}

void DialogUserList::slot_GetUser_reply(QJsonObject obj, void *data)
{
    logReply("DialogUserList::slot_GetUser_reply", obj);
    auto *row = static_cast<WidgetUser *>(data);
    const QJsonObject record = replyRows(obj).first().toObject();
    if (showFailure(obj, record, QStringLiteral("网络异常，获取用户信息失败！"), QStringLiteral("未能找到该用户信息！"))) {
        // Sent after a failure too, so the classroom hears that the entering has ended even when
        // the member's record could not be fetched.
        emit signal_UserEnterRoomComplete(row->m_UserId);
        return;
    }
    row->m_cjuId = record.value("cjuId").toInt();
    row->setName(record.value("nickName").toString());
    emit signal_GetUserInfoComplete(row->m_UserId);
    row->setMobileNumber(record.value("phone").toString());
    row->setRewardCount(record.value("awardTotal").toInt());
    row->setForbidChecked(record.value("isShutup").toInt() == 1);
    row->setIdentity(record.value("cjuType").toInt());
    row->setTerminalType(record.value("loginFrom").toInt());
    FollowClasstypeChange();
    slot_HandChange();
    WidgetUserSort();
    updateAllForbidState();
    // Sent last, so the classroom finds the row with its role, controls and place in the list
    // already settled.
    emit signal_UserEnterRoomComplete(row->m_UserId);
}

// The member keeps his row, offline and at the end of the list, with what the platform said about
// him. The time of leaving is recorded even when he has no row.
void DialogUserList::user_leave_room(int userId)
{
    WidgetUser *row = findUserWidget(userId);
    if (row) {
        row->setOnline(false);
        ui->VLayoutUser->removeWidget(row);
        ui->VLayoutUser->addWidget(row);
    }
    m_Presence.leave(userId, Clock::now());
}

// A staff member's record from a 402 or 403 reply, on the member's row or a new one.
void DialogUserList::applyStaffRecord(const QJsonObject &record)
{
    // Does not set the contents' height, since it may run for several records; the caller does
    // that once at the end.
    const int userId = record.value("uiId").toInt();
    WidgetUser *row = findUserWidget(userId);
    if (!row) {
        row = addRow(userId);
        ui->VLayoutUser->addWidget(row);
    }
    row->m_cjuId = record.value("cjuId").toInt();
    row->setIdentity(record.value("cjuType").toInt());
    row->setRewardCount(record.value("awardTotal").toInt());
    row->setName(record.value("nickName").toString());
    row->setMobileNumber(record.value("phone").toString());
    row->setForbidChecked(record.value("isShutup").toInt() == 1);
}

void DialogUserList::addUsersFromReply(const QJsonObject &reply)
{
    // Every assistant is first made a student, and those in the reply then get the role back. If A
    // and B were assistants and the reply names B and C, A ends up a student and B and C
    // assistants. A reply without rows leaves no assistant.
    for (WidgetUser *row : rows()) {
        if (row->m_Identity == kAssistant)
            row->setIdentity(kStudent);
    }
    for (const QJsonValue &value : replyRows(reply)) {
        if (value.toObject().value("cjuType").toInt() == kAssistant)
            applyStaffRecord(value.toObject());
    }
    setContentsHeight();
}

void DialogUserList::updateUsersFromReply(const QJsonObject &reply)
{
    // The old teacher has to step down before the new one is set, or findState3User could still
    // find him. With no teacher it gives -1, and no row changes.
    if (WidgetUser *teacher = findUserWidget(findState3User()))
        teacher->setIdentity(kStudent);
    for (const QJsonValue &value : replyRows(reply)) {
        if (value.toObject().value("cjuType").toInt() == kTeacher) {
            applyStaffRecord(value.toObject());
            // A room has one teacher here, so the first such record is taken and the rest are not
            // looked at.
            break;
        }
    }
    setContentsHeight();
}

void DialogUserList::WidgetUserSort()
{
    qDebug() << "DialogUserList::WidgetUserSort";
    // displayOrder answers with positions in `members`, which is built in the same order as
    // `current`, so one index serves both. An answer of 2, 0, 1 puts the third row on top.
    const QList<WidgetUser *> current = rows();
    QVector<MemberListRules::Member> members;
    for (const WidgetUser *row : current)
        members.append(ruleMember(row));
    // All rows leave the layout before any is put back, so they end up in just the order given.
    // They keep their parent and their state meanwhile.
    for (WidgetUser *row : current)
        ui->VLayoutUser->removeWidget(row);
    for (int position : MemberListRules::displayOrder(members))
        ui->VLayoutUser->addWidget(current.at(position));
}

// Unknown while the own row is not in the list yet; isStaff is asked with this value before a bulk
// action is carried out.
int DialogUserList::ownIdentity() const
{
    const WidgetUser *own = findUserWidget(g_nUserId);
    return own ? own->m_Identity : MemberListRules::Unknown;
}

// Works out afresh which controls each row shows, from the own role, the current scene,
// g_nClassingUserId and the row's own values. It keeps no state, so it can be called as often as
// needed, and must be called after one of these has changed.
void DialogUserList::FollowClasstypeChange()
{
    qDebug() << "DialogUserList::FollowClasstypeChange";
    const MemberListRules::Viewer viewer{ownIdentity(), m_pClassroom->currentScene(), g_nClassingUserId};
    for (QWidget *box : {ui->WidgetAllUpDown, ui->WidgetAllMicrophone, ui->WidgetAllForbid})
        box->setVisible(MemberListRules::showsBulkActions(viewer));
    for (WidgetUser *row : rows()) {
        const MemberListRules::Controls controls = MemberListRules::controls(viewer, ruleMember(row));
        row->setPromoteVisible(controls.promote);
        row->setAuthorizeVisible(controls.authorize);
        row->setCameraVisible(controls.camera);
        row->setMicrophoneVisible(controls.microphone);
        row->setRewardVisible(controls.reward);
        row->setHandUpVisible(controls.handUp);
        row->setForbidVisible(controls.forbid);
        row->setDeleteVisible(controls.remove);
    }
}

// Counts raised hands and online rows anew instead of keeping counters. With 3 hands up and 12
// members online the classroom shows "3/12" and the list "举手(3)".
void DialogUserList::slot_HandChange()
{
    int hands = 0;
    int online = 0;
    for (const WidgetUser *row : rows()) {
        hands += row->isHandUpChecked() ? 1 : 0;
        online += row->m_IsOnline ? 1 : 0;
    }
    m_pClassroom->SetLabelHandupStatusText(QStringLiteral("%1/%2").arg(hands).arg(online));
    ui->LabelHandupCount->setText(QStringLiteral("举手(%1)").arg(hands));
}

void DialogUserList::resetRaisedHands()
{
    for (WidgetUser *row : rows())
        row->lowerHand();
    // The counts are refreshed here once for all rows, whether or not lowering a hand sends a
    // signal.
    slot_HandChange();
}

// The caption follows the button: "全体解除禁言" once everybody is forbidden.
void DialogUserList::showAllForbid(bool isEveryoneForbidden)
{
    // setChecked does not send clicked, so showing a state here cannot start another forbid
    // request.
    ui->PButtonAllForbid->setChecked(isEveryoneForbidden);
    ui->LabelAllForbid->setText(isEveryoneForbidden ? QStringLiteral("全体解除禁言") : QStringLiteral("全体禁言"));
    ui->LabelAllForbid->setStyleSheet(QStringLiteral("QLabel{color:%1;font:12px \"黑体\";}")
                                          .arg(isEveryoneForbidden ? "#2d9dff" : "#ffffff"));
}

// A teacher's own state does not count.
void DialogUserList::updateAllForbidState()
{
    int allowed = 0;
    // The sum adds 1 for each row that is neither a teacher's nor forbidden. One such row is
    // enough for the button to offer forbidding everybody; with none it offers the release.
    for (const WidgetUser *row : rows())
        allowed += row->m_Identity != kTeacher && !row->isForbidChecked() ? 1 : 0;
    showAllForbid(allowed == 0);
}

// The button shows the old state until room command 61 comes back with the change.
void DialogUserList::slot_PButtonAllForbid_clicked(bool bl)
{
    qDebug() << "DialogUserList::slot_PButtonAllForbid_clicked:1:bl=" << bl;
    // Qt has already switched the button when clicked arrives, and `bl` is the new state. This
    // sets it back, also for the cases below that send nothing.
    showAllForbid(!bl);
    if (m_pClassroom->isTemporary())
        return;
    if (!isStaff(ownIdentity())) {
        qDebug() << "DialogUserList::slot_PButtonAllForbid_clicked:2";
        return;
    }
    // The flag is "3" to forbid everybody and "4" to release them. The reply only leads to the
    // room command; the rows change when forbidLabelUpdate gets it.
    PlatformRequest("rms", "courseJoinUser", "saveOrUpdate",
                    {{"ciId", QString::number(g_nRoomId)}, {"flag", bl ? "3" : "4"}})
        .send(this, &DialogUserList::slot_PButtonAllForbid_reply);
}

void DialogUserList::slot_PButtonAllForbid_reply(QJsonObject obj, void *)
{
    logReply("DialogUserList::slot_PButtonAllForbid_reply", obj);
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("对所有用户进行禁言相关操作失败！")))
        return;
    const WidgetUser *own = findUserWidget(g_nUserId);
    // The click set the button back, so it reads the opposite of what was asked. Asked to forbid,
    // it stands unchecked and "Y" is sent; asked to release, it stands checked and "N" is sent.
    const QJsonObject command = RoomCommand::memberCommand(
        ChatMembersChanged, QStringLiteral("*"), ui->PButtonAllForbid->isChecked() ? kAllowed : kForbidden,
        g_nRoomId, g_nUserId, own ? own->m_NickName : QString());
    ChatClient::instance()->sendMessage(static_cast<unsigned int>(g_nRoomId), command, QStringLiteral("*"));
}

// Applies a forbid command to the list. The receiver is "*" for everybody or one user's id as
// text; any content other than "Y" counts as allowed.
void DialogUserList::forbidLabelUpdate(const QJsonObject &message)
{
    const bool isForbidden = message.value("content").toString() == kForbidden;
    const QString receiver = message.value("reviceUserId").toString();
    if (receiver == QLatin1String("*")) {
        for (WidgetUser *row : rows()) {
            if (row->m_Identity != kTeacher)
                row->setForbidChecked(isForbidden);
        }
        // No counting is needed: every row but the teachers' has just been given the same state.
        showAllForbid(isForbidden);
        return;
    }
    // toInt gives 0 for text that is no number, so the flag keeps such a receiver from being
    // looked up as user 0.
    bool isNumber = false;
    const int userId = receiver.toInt(&isNumber);
    WidgetUser *row = isNumber ? findUserWidget(userId) : nullptr;
    if (!row) {
        ReplyNotice::showShared(QStringLiteral("用户列表中没有该用户！"));
        return;
    }
    row->setForbidChecked(isForbidden);
    // One member's change can complete or break "everybody forbidden", so the button is worked out
    // again.
    updateAllForbidState();
}

void DialogUserList::slot_PButtonAllMute_clicked()
{
    qDebug() << "DialogUserList::slot_PButtonAllMute_clicked:1";
    if (!isStaff(ownIdentity())) {
        qDebug() << "DialogUserList::slot_PButtonAllMute_clicked:2";
        return;
    }
    // Closes each open microphone except that of g_nClassingUserId. The list asks the classroom to
    // do it and does not change the row's state itself.
    for (const WidgetUser *row : rows()) {
        if (row->m_MicrophoneState == 1 && row->m_UserId != g_nClassingUserId)
            m_pClassroom->slot_AudioInClose(row->m_UserId);
    }
}

// Unlike the mute button, this makes no exception for g_nClassingUserId and does not ask for the
// own role.
void DialogUserList::closeAllAudio()
{
    for (const WidgetUser *row : rows()) {
        if (row->m_MicrophoneState == 1)
            m_pClassroom->slot_AudioInClose(row->m_UserId);
    }
}

void DialogUserList::resetCameraStates()
{
    for (WidgetUser *row : rows()) {
        // Only an open camera goes back to 0; state 2 has to stay, or a member without a camera
        // would look as if he had one.
        if (row->m_CameraState == 1)
            row->setCameraState(0);
    }
}

// Gives the highest number online that its calls have seen, not the present one: after 5 and then
// 3 online it still gives 5. The peak moves only when this is called.
int DialogUserList::countMembers()
{
    int online = 0;
    for (const WidgetUser *row : rows())
        online += row->m_IsOnline ? 1 : 0;
    m_MaxOnline = qMax(m_MaxOnline, online);
    return m_MaxOnline;
}

// Replaces the peak that countMembers keeps, so the next count gives at least `value`; 0 starts it
// afresh.
void DialogUserList::setClassMode(int value)
{
    m_MaxOnline = value;
}

int DialogUserList::countOpenMics() const
{
    int open = 0;
    for (const WidgetUser *row : rows())
        open += row->m_MicrophoneState == 1 ? 1 : 0;
    return open;
}

int DialogUserList::countPromoted() const
{
    int assistants = 0;
    for (const WidgetUser *row : rows())
        assistants += row->m_Identity == kAssistant ? 1 : 0;
    return assistants;
}

// The id of the first teacher in the list, or -1 when there is none.
int DialogUserList::findState3User() const
{
    for (const WidgetUser *row : rows()) {
        if (row->m_Identity == kTeacher)
            return row->m_UserId;
    }
    return -1;
}

// Answers only in a temporary classroom and gives -1 elsewhere. A row whose id is -1 is passed
// over, since that value means that nobody was found.
int DialogUserList::firstOtherUser() const
{
    if (!m_pClassroom->isTemporary())
        return -1;
    for (const WidgetUser *row : rows()) {
        if (row->m_UserId != g_nUserId && row->m_UserId != -1)
            return row->m_UserId;
    }
    return -1;
}

// The online students of the rows now; the presence rules keep the last one given.
// Every online row, whatever its role: an assistant or a member of type 5 present at a
// class start needs a record as much as a student, and its leave time closed at the end.
QSet<int> DialogUserList::presentMembers() const
{
    QSet<int> present;
    for (const WidgetUser *row : rows()) {
        if (row->m_IsOnline)
            present.insert(row->m_UserId);
    }
    return present;
}

void DialogUserList::resetTimers()
{
    m_Presence.reset();
}

void DialogUserList::startClassTimes()
{
    // Whoever is online at this moment is handed over as present at the start, together with the
    // own id, which user_enter_room leaves out.
    m_Presence.startClass(presentMembers(), g_nUserId, Clock::now());
}

int DialogUserList::onlineSeconds(int userId) const
{
    return m_Presence.onlineSeconds(userId, Clock::now());
}

int DialogUserList::attendanceSnapshot(int userId, const QDateTime &begin, const QDateTime &end) const
{
    return m_Presence.leaveState(userId, begin, end, Clock::now());
}

MemberPresence::LeaveCounts DialogUserList::recordTimes(const QDateTime &begin, const QDateTime &end)
{
    // The online members are read from the rows at the moment of the call, so call it while the
    // rows still show who was there at the end.
    return m_Presence.recordTimes(presentMembers(), begin, end, Clock::now());
}

// The caller gets a copy: changing it does not reach m_Presence, and later entries do not show up
// in it.
QHash<int, PresenceTimes> DialogUserList::copyTimeMap() const
{
    return m_Presence.times();
}

int DialogUserList::wasPresentBetween(int userId, const QDateTime &begin, const QDateTime &end) const
{
    // The result is 1 for a member whom the presence rules call a late comer between `begin` and
    // `end`, not for one who was merely present; otherwise it is 0.
    return m_Presence.isLateComer(userId, begin, end) ? 1 : 0;
}
