#include "classroom_tools/DialogUserList.h"

#include "ui_DialogUserList.h"

#include "classroom/DialogClassroom.h"
#include "classroom_tools/WidgetUser.h"
#include "core/Clock.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"

#include <QDebug>
#include <QJsonArray>

namespace {

constexpr int kRowHeight = 45;
constexpr int kRowsPerPage = 100;
// Display order of the roles: teachers, assistants, students, not yet known, students.
constexpr int kRoleOrder[] = {3, 4, 1, 2, 5};

bool isStaff(int identity)
{
    return identity == 3 || identity == 4;
}

QJsonObject firstRow(const QJsonObject &reply)
{
    return reply.value("body").toObject().value("rows").toArray().first().toObject();
}

// Shows why a member-record reply cannot be used; false when `record` can.
bool showFailure(const QJsonObject &reply, const QJsonObject &record, const QString &networkText,
                 const QString &missingText)
{
    const QString error = PlatformRequest::failureText(reply, networkText);
    if (error.isEmpty() && !record.isEmpty())
        return false;
    ReplyNotice::showShared(error.isEmpty() ? missingText : error);
    return true;
}

} // namespace

DialogUserList::DialogUserList(DialogClassroom *classroom, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::DialogUserList>())
    , m_pClassroom(classroom)
{
    ui->setupUi(this);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    installEventFilter(new FilterDrag(this, nullptr));
    ui->WidgetMain->setStyleSheet("QWidget#WidgetMain{background:#1d1d1f;border-radius:10px;}"
                                  "QWidget#WidgetForm{background:rgb(74,75,82);}"
                                  "QLabel{color:white;font:14px \"黑体\";}");
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PButtonAllMute, &QPushButton::clicked, this, &DialogUserList::slot_PButtonAllMute_clicked);
    connect(this, &DialogUserList::signal_SelfAddComplete, classroom, &DialogClassroom::slot_SelfAddComplete);
    connect(this, &DialogUserList::signal_UserEnterRoomComplete, classroom, &DialogClassroom::slot_UserEnterRoomComplete);
    connect(this, &DialogUserList::signal_GetUserInfoComplete, classroom, &DialogClassroom::slot_GetUserInfoComplete);
}

DialogUserList::~DialogUserList() = default;

QList<WidgetUser *> DialogUserList::rows() const
{
    QList<WidgetUser *> result;
    for (int i = 0; i < ui->VLayoutUser->count(); ++i) {
        if (auto *row = qobject_cast<WidgetUser *>(ui->VLayoutUser->itemAt(i)->widget()))
            result.append(row);
    }
    return result;
}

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
    auto *row = new WidgetUser(userId, ui->SAWContentsUser);
    connect(row, &WidgetUser::signal_VideoOpen, m_pClassroom, &DialogClassroom::slot_VideoOpen);
    connect(row, &WidgetUser::signal_VideoClose, m_pClassroom, &DialogClassroom::slot_VideoClose);
    connect(row, &WidgetUser::signal_AudioInOpen, m_pClassroom, &DialogClassroom::slot_AudioInOpen);
    connect(row, &WidgetUser::signal_AudioInClose, m_pClassroom, &DialogClassroom::slot_AudioInClose);
    connect(row, &WidgetUser::signal_HandDown, this, &DialogUserList::slot_HandChange);
    return row;
}

void DialogUserList::setContentsHeight()
{
    ui->SAWContentsUser->setFixedHeight(kRowHeight * ui->VLayoutUser->count());
}

void DialogUserList::postMemberRecord(int userId, void (DialogUserList::*slot)(QJsonObject, void *), void *data)
{
    PlatformRequest("rms", "courseJoinUser", "queryUserListByCiId",
                    {{"ciId", QString::number(g_nRoomId)}, {"cjuUiId", QString::number(userId)}, {"flag", "3"}})
        .send(this, slot, data);
}

void DialogUserList::SelfAdd()
{
    qDebug() << "DialogUserList::SelfAdd";
    WidgetUser *row = addRow(g_nUserId);
    row->setOnline(true);
    ui->VLayoutUser->addWidget(row);
    setContentsHeight();
    postMemberRecord(g_nUserId, &DialogUserList::slot_SelfAdd_reply, nullptr);
}

void DialogUserList::slot_SelfAdd_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogUserList::slot_SelfAdd_reply:obj=" << obj;
    const QJsonObject record = firstRow(obj);
    WidgetUser *row = findUserWidget(record.value("uiId").toInt());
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
    FollowClasstypeChange();
    slot_HandChange();
    emit signal_SelfAddComplete();
}

void DialogUserList::queryUserList()
{
    PlatformRequest("rms", "courseJoinUser", "queryUserListByCiId",
                    {{"ciId", QString::number(g_nRoomId)}, {"flag", "3"}, {"page", QString::number(m_Page)},
                     {"rows", QString::number(kRowsPerPage)}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogUserList::slot_GetUserList_reply);
}

void DialogUserList::slot_GetUserList_reply(QJsonObject obj, void *)
{
    qDebug() << "DialogUserList::slot_GetUserList_reply:obj=" << obj;
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，获取用户列表信息失败！")))
        return;
    const QJsonObject body = obj.value("body").toObject();
    for (const QJsonValue &value : body.value("rows").toArray()) {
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
    setContentsHeight();
    afterLoad();
    if (m_Page < body.value("totalPages").toInt()) {
        ++m_Page;
        queryUserList();
    }
}

void DialogUserList::afterLoad()
{
    FollowClasstypeChange();
    slot_HandChange();
    WidgetUserSort();
}

void DialogUserList::user_enter_room(int userId, unsigned int mediaTypes)
{
    qDebug() << "DialogUserList::user_enter_room:user_id=" << userId << ",media_type=" << mediaTypes;
    WidgetUser *row = findUserWidget(userId);
    if (row)
        ui->VLayoutUser->removeWidget(row);
    else
        row = addRow(userId);
    ui->VLayoutUser->insertWidget(0, row);
    setContentsHeight();
    row->setOnline(true);
    row->m_HasCamera0 = mediaTypes & 1;
    row->m_HasCamera1 = mediaTypes & 8;
    if (!(mediaTypes & (1 | 8)))
        row->setCameraState(2);
    if (!(mediaTypes & 2))
        row->setMicrophoneState(2);
    postMemberRecord(userId, &DialogUserList::slot_GetUser_reply, row);
    if (userId != g_nUserId && !m_UserTimes.contains(userId)) {
        const QDateTime now = Clock::now();
        m_UserTimes.insert(userId, {now, now});
    }
}

void DialogUserList::slot_GetUser_reply(QJsonObject obj, void *data)
{
    qDebug() << "DialogUserList::slot_GetUser_reply:obj=" << obj;
    auto *row = static_cast<WidgetUser *>(data);
    const QJsonObject record = firstRow(obj);
    if (showFailure(obj, record, QStringLiteral("网络异常，获取用户信息失败！"), QStringLiteral("未能找到该用户信息！"))) {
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
    afterLoad();
    emit signal_UserEnterRoomComplete(row->m_UserId);
}

void DialogUserList::user_leave_room(int userId)
{
    WidgetUser *row = findUserWidget(userId);
    if (row) {
        row->setOnline(false);
        ui->VLayoutUser->removeWidget(row);
        ui->VLayoutUser->addWidget(row);
    }
    const QDateTime now = Clock::now();
    auto times = m_UserTimes.find(userId);
    if (times != m_UserTimes.end() && times->leaveTime.secsTo(now) >= 1)
        times->leaveTime = now;
}

void DialogUserList::WidgetUserSort()
{
    qDebug() << "DialogUserList::WidgetUserSort";
    const QList<WidgetUser *> current = rows();
    QList<WidgetUser *> sorted;
    for (bool isOnline : {true, false}) {
        for (int role : kRoleOrder) {
            for (WidgetUser *row : current) {
                if (row->m_IsOnline == isOnline && row->m_Identity == role)
                    sorted.append(row);
            }
        }
    }
    // Roles outside 1 to 5 go last, in their order.
    for (WidgetUser *row : current) {
        if (!sorted.contains(row))
            sorted.append(row);
    }
    for (WidgetUser *row : current)
        ui->VLayoutUser->removeWidget(row);
    for (WidgetUser *row : sorted)
        ui->VLayoutUser->addWidget(row);
}

int DialogUserList::ownIdentity() const
{
    const WidgetUser *own = findUserWidget(g_nUserId);
    return own ? own->m_Identity : 2;
}

void DialogUserList::FollowClasstypeChange()
{
    qDebug() << "DialogUserList::FollowClasstypeChange";
    const int own = ownIdentity();
    const bool isRunning = g_nClassingUserId != -1;
    const bool isSceneOne = m_pClassroom->currentScene() != 2 && m_pClassroom->currentScene() != 3;
    for (QWidget *box : std::initializer_list<QWidget *>{ui->WidgetAllUpDown, ui->WidgetAllMicrophone, ui->WidgetAllForbid})
        box->setVisible(isStaff(own) && isRunning);
    for (WidgetUser *row : rows()) {
        const bool isLive = row->m_IsOnline && isRunning;
        row->setPromoteVisible(own == 3 && (row->m_Identity == 1 || row->m_Identity == 4));
        row->setAuthorizeVisible(isSceneOne && isLive);
        row->setCameraVisible(isLive && (isSceneOne || row->m_TerminalType == 1));
        row->setMicrophoneVisible(isLive && (isSceneOne || row->m_TerminalType == 1));
        row->setRewardVisible(row->m_Identity != 3);
        row->setHandUpVisible(isLive && row->m_UserId != g_nClassingUserId);
        row->setForbidVisible(row->m_Identity != 3);
        row->setDeleteVisible(row->m_Identity != 3 && isStaff(own));
    }
}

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
    for (WidgetUser *row : rows()) {
        if (row->isHandUpChecked())
            QMetaObject::invokeMethod(row, "slot_HandDown");
    }
}

void DialogUserList::slot_PButtonAllMute_clicked()
{
    qDebug() << "DialogUserList::slot_PButtonAllMute_clicked:1";
    if (!isStaff(ownIdentity())) {
        qDebug() << "DialogUserList::slot_PButtonAllMute_clicked:2";
        return;
    }
    for (const WidgetUser *row : rows()) {
        if (row->m_MicrophoneState == 1 && row->m_UserId != g_nClassingUserId)
            m_pClassroom->slot_AudioInClose(row->m_UserId);
    }
}

void DialogUserList::closeAllAudio()
{
    for (const WidgetUser *row : rows()) {
        if (row->m_MicrophoneState == 1)
            m_pClassroom->slot_AudioInClose(row->m_UserId);
    }
}

int DialogUserList::peakOnlineCount()
{
    int online = 0;
    for (const WidgetUser *row : rows())
        online += row->m_IsOnline ? 1 : 0;
    m_MaxOnline = qMax(m_MaxOnline, online);
    return m_MaxOnline;
}

void DialogUserList::setPeakOnline(int value)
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
        assistants += row->m_Identity == 4 ? 1 : 0;
    return assistants;
}

int DialogUserList::findState3User() const
{
    for (const WidgetUser *row : rows()) {
        if (row->m_Identity == 3)
            return row->m_UserId;
    }
    return -1;
}

void DialogUserList::resetTimers()
{
    m_UserTimes.clear();
    m_PresentStudents.clear();
}

void DialogUserList::rebuildPresentStudents()
{
    m_PresentStudents.clear();
    for (const WidgetUser *row : rows()) {
        if (row->m_IsOnline && row->m_Identity == 1)
            m_PresentStudents.insert(row->m_UserId);
    }
}

void DialogUserList::startClassTimes()
{
    rebuildPresentStudents();
    const QDateTime now = Clock::now();
    for (int userId : qAsConst(m_PresentStudents)) {
        if (userId != g_nUserId && !m_UserTimes.contains(userId))
            m_UserTimes.insert(userId, {now, now});
    }
}

int DialogUserList::onlineSeconds(int userId) const
{
    const auto times = m_UserTimes.constFind(userId);
    if (times == m_UserTimes.constEnd())
        return 0;
    const QDateTime end = m_PresentStudents.contains(userId) ? Clock::now() : times->leaveTime;
    return int(times->enterTime.secsTo(end));
}
