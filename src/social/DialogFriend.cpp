/*
 * Fills a modal card from the data centre's cache and turns its buttons into platform requests or
 * a result of exec(). setUserInfo() stores the two ids that all later steps rely on, shows what is
 * cached and asks for the rest. The reply slots read the cache again, since their signals carry
 * only success and an error text. Where the card may end while a notice is open, a QPointer guards
 * what follows.
 */
#include "core/ModalRun.h"
#include "social/DialogFriend.h"
#include "ui_DialogFriend.h"

#include "clouddisk/DialogCloudDisk.h"
#include "core/DataCenter.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "social/PhoneMask.h"

#include <QPointer>

DialogFriend::DialogFriend(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogFriend>())
{
    // setupUi() also connects the on_..._clicked slots by name, so renaming a button or its slot
    // cuts the connection without a compile error.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->WidgetTop->installEventFilter(new FilterDrag(this, nullptr));
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::accept);
    applyStyle();
}

DialogFriend::~DialogFriend() = default;

void DialogFriend::setUserInfo(int uiId, int ciId)
{
    m_nUserId = uiId;
    m_nCourseId = ciId;
    // showCachedUser() dereferences the cache entry unchecked, so this test is its precondition.
    if (DataCenter::instance()->userInfo(uiId))
        showCachedUser();
    const bool isFriend = DataCenter::instance()->isFriend(uiId);
    ui->PButtonAddFriend->setVisible(!isFriend);
    ui->PButtonAnswer->setVisible(isFriend);
    ui->PButtonMoveOut->setVisible(mayMoveOut());
}

void DialogFriend::showCachedUser()
{
    DataCenter *data = DataCenter::instance();
    const UserInfo *user = data->userInfo(m_nUserId);
    ui->LabelHead->setImageUrl(user->headImg);
    ui->LabelName->setText(user->nickName);
    ui->LabelMobileNumber->setText(MaskPhone(user->phone));
    if (user->detailLoaded) {
        showDetails();
    } else {
        // Connected before asking, so that no reply is missed; UniqueConnection keeps a second
        // call from running the slot twice per reply.
        connect(data, &DataCenter::signal_queryDetailUserInfo_finished, this,
                &DialogFriend::slot_queryDetailUserInfo_finished, Qt::UniqueConnection);
        data->queryUserInfo(m_nUserId, g_strServerIp);
    }
    // The count may have changed since it was cached: it is asked at every opening.
    ui->pushButtonGrant->setEnabled(false);
    connect(data, &DataCenter::signal_queryGrantNumber_finished, this, &DialogFriend::slot_queryGrantNumber_finished,
            Qt::UniqueConnection);
    data->queryCloudNum(m_nUserId, g_strServerIp);
}

void DialogFriend::showDetails()
{
    const UserInfo *user = DataCenter::instance()->userInfo(m_nUserId);
    if (!user)
        return;
    ui->LabelSex->setText(user->sex == 1 ? QStringLiteral("男") : QStringLiteral("女"));
    ui->LabelBirthday->setText(user->birthday);
    ui->LabelAge->setText(QString::number(user->age));
    ui->LabelRegion->setText(QStringLiteral("%1 %2").arg(user->area, user->city));
    ui->LabelTag->setText(user->shortDesc);
}

// Both roles are looked up in the card's course. An own role of Teacher with a viewed role of None
// gives true; the same teacher viewing an Assistant gets false.
bool DialogFriend::mayMoveOut() const
{
    if (m_nCourseId < 0)
        return false;
    const DataCenter *data = DataCenter::instance();
    const CourseRole own = data->memberRole(m_nCourseId, g_nUserId);
    return data->memberRole(m_nCourseId, m_nUserId) == CourseRole::None
           && (own == CourseRole::Teacher || own == CourseRole::Assistant);
}

void DialogFriend::slot_queryDetailUserInfo_finished(bool result, QString errMsg)
{
    if (result)
        showDetails();
    else
        ReplyNotice::show(errMsg);
}

void DialogFriend::slot_queryGrantNumber_finished(bool result, QString errMsg)
{
    if (!result) {
        ReplyNotice::show(errMsg);
        return;
    }
    // A negative count leaves the button disabled with its old text; 0 and above are shown and
    // enable it.
    const UserInfo *user = DataCenter::instance()->userInfo(m_nUserId);
    if (user && user->cloudNum < 0)
        return;
    if (user)
        ui->pushButtonGrant->setText(QString::number(user->cloudNum));
    ui->pushButtonGrant->setEnabled(true);
}

void DialogFriend::on_PButtonAddFriend_clicked()
{
    // The card may be destroyed while the question is open. self is null then, and the request
    // below, which uses members, must not run.
    QPointer<DialogFriend> self(this);
    if (!ReplyNotice::confirm(QStringLiteral("确认添加此用户为好友吗?")) || !self)
        return;
    PlatformRequest("aas", "user", "saveOrUpdateApply",
                    {{"applyStatus", "1"},
                     {"applyUiId", QString::number(g_nUserId)},
                     {"flag", "1"},
                     {"safUiId", QString::number(m_nUserId)}})
        .send(this, &DialogFriend::slot_AddFriend_reply_finished);
}

void DialogFriend::slot_AddFriend_reply_finished(QJsonObject obj, void *)
{
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，发送好友申请失败！")))
        return;
    QPointer<DialogFriend> self(this);
    ReplyNotice::showShared(QStringLiteral("发送申请成功！"));
    if (self)
        accept();
}

void DialogFriend::on_PButtonAnswer_clicked()
{
    // Set before accept(), because the opener reads result() once exec() has returned.
    m_strResult = QStringLiteral("answer");
    accept();
}

void DialogFriend::on_PButtonMoveOut_clicked()
{
    // "2" and "1" are the moved-in join type and the remove flag that DialogMoveInOut names as
    // constants. The card closes at once, without waiting for the change.
    DataCenter::instance()->batchRemoveUser(m_nCourseId, QString::number(m_nUserId), g_nUserId, "2", "1");
    reject();
}

void DialogFriend::on_pushButtonGrant_clicked()
{
    // The picker lives in this stack frame; its destruction at the end of the slot also drops the
    // connection made below.
    DialogCloudDisk picker(true);
    picker.showGrantFor(m_nUserId);
    // The friend menu ends the card by its own slot, not by the login signal: the card
    // passes that on to its picker.
    connect(this, &DialogFriend::signal_SelfLogin, &picker, &DialogCloudDisk::slot_SelfLogin);
    ModalRun::run(picker);
}

void DialogFriend::slot_SelfLogin()
{
    // A direct connection runs inside emit, so an open picker is told to end before the card
    // itself is rejected.
    emit signal_SelfLogin();
    reject();
}

void DialogFriend::applyStyle()
{
    // The id selectors keep a background to the named widget; a bare declaration would also reach
    // its children.
    setStyleSheet("QDialog#DialogFriend{background:transparent;}");
    ui->WidgetTop->setStyleSheet(
        "QWidget#WidgetTop{border-image:url(\":/res/friend/头像部分背景.png\"); border-top-left-radius:10px;"
        " border-top-right-radius:10px;}");
    ui->PButtonClose->setStyleSheet("color:white; font: bold 14pt \"宋体\"; border:none;");
    ui->LabelHead->setStyleSheet("background-color:rgb(222, 222, 222); border-radius:40px;");
    ui->LabelName->setStyleSheet("color:white; font: 12px \"黑体\";");
    ui->widget_2->setStyleSheet(
        "QWidget#widget_2{background-color:#ffffff;} QLabel{font: 14px \"黑体\"; color:#454545;}");
    ui->pushButtonGrant->setStyleSheet("font: bold 14px \"黑体\"; color:#FFBC11; border:none;");
    ui->widget->setStyleSheet(
        "QWidget#widget{background-color:#ffffff; border-bottom-left-radius:10px; border-bottom-right-radius:10px;}"
        "QPushButton{color:white; font: 14px \"黑体\"; background-color:rgb(0, 200, 255); border-radius:5px;}"
        "QPushButton:disabled{color:rgb(88, 88, 88); background-color:rgb(222, 222, 222);}");
}
