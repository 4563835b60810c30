#include "WidgetSearchFriend.h"
#include "ui_WidgetSearchFriend.h"

#include "core/DialogTip.h"
#include "core/HomeWindow.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "core/StoredPicture.h"
#include "social/DialogFriend.h"
#include "social/PhoneMask.h"


namespace {

// The platform's year for ages, a little over 365.24 days.
constexpr qint64 kSecondsPerAgeYear = 31558150;

} // namespace

WidgetSearchFriend::WidgetSearchFriend(const QJsonObject &record, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetSearchFriend>()), m_head(new StoredPicture(this))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    connect(ui->PButtonAddFriend, &QPushButton::clicked, this, &WidgetSearchFriend::slot_PButtonAddFriend_clicked);
    connect(m_head, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetHead(picture, nullptr); });

    m_nUserId = record.value("uiId").toInt();
    m_head->fetch(record.value("headimg").toString());
    ui->pbName->setText(record.value("nickName").toString());
    ui->LabelMobileNumber->setText(MaskPhone(record.value("phone").toString()));
    ui->LabelProperty->setText(propertyLine(record, QDateTime::currentDateTime()));
    ui->LabelTag->setText(record.value("shortDesc").toString());

    const bool isFriend = record.value("isFriend").toInt() != 0;
    ui->PButtonEnterAnswer->setVisible(isFriend);
    ui->PButtonAddFriend->setVisible(!isFriend);
    if (m_nUserId == g_nUserId) {
        ui->PButtonEnterAnswer->hide();
        // The user's own row keeps the button's room, so its columns line up with the others.
        QSizePolicy keepRoom = ui->PButtonAddFriend->sizePolicy();
        keepRoom.setRetainSizeWhenHidden(true);
        ui->PButtonAddFriend->setSizePolicy(keepRoom);
        ui->PButtonAddFriend->hide();
    }
}

WidgetSearchFriend::~WidgetSearchFriend() = default;

qint64 WidgetSearchFriend::ageInYears(const QString &birthday, const QDateTime &now)
{
    const QDateTime born = QDateTime::fromString(birthday, "yyyy-MM-dd hh:mm:ss");
    return born.isValid() ? born.secsTo(now) / kSecondsPerAgeYear : 0;
}

QString WidgetSearchFriend::propertyLine(const QJsonObject &record, const QDateTime &now)
{
    const QString sex = record.value("sex").toInt() == 1 ? QStringLiteral("男") : QStringLiteral("女");
    const QString eight(8, ' ');
    return sex + eight + QString::number(ageInYears(record.value("birthday").toString(), now)) + eight
           + record.value("area").toString() + QString(4, ' ') + record.value("city").toString();
}

void WidgetSearchFriend::slot_GetHead(QPixmap pixmap, void *)
{
    if (pixmap.isNull())
        return;
    ui->pbHead->setStyleSheet("border:none;");
    ui->pbHead->setIcon(QIcon(StoredPicture::circle(pixmap, ui->pbHead->size())));
    ui->pbHead->setIconSize(ui->pbHead->size());
}

void WidgetSearchFriend::slot_PButtonAddFriend_clicked()
{
    DialogTip ask;
    ask.SetTipContent(QStringLiteral("确认添加此用户为好友吗?"), QStringLiteral("确定"), QStringLiteral("取消"), 0, true);
    const ModalRun run(this);
    if (run.exec(ask) != QDialog::Accepted || run.isOwnerGone())
        return;
    ui->PButtonAddFriend->setEnabled(false);
    const QJsonObject params{{"applyStatus", "1"},
                             {"applyUiId", QString::number(g_nUserId)},
                             {"flag", "1"},
                             {"safUiId", QString::number(m_nUserId)}};
    PlatformRequest("aas", "user", "saveOrUpdateApply", params)
        .send(this, &WidgetSearchFriend::slot_PButtonAddFriend_reply_finished);
}

void WidgetSearchFriend::slot_PButtonAddFriend_reply_finished(QJsonObject obj, void *)
{
    ui->PButtonAddFriend->setEnabled(true);
    if (ReplyNotice::showSharedFailure(obj, QStringLiteral("网络异常，发送好友申请失败！")))
        return;
    const QString sucMsg = obj.value("body").toObject().value("sucMsg").toString();
    if (!sucMsg.isEmpty())
        ReplyNotice::showShared(sucMsg);
    else if (g_pHomePage)
        g_pHomePage->ShowReadFlag();
}

void WidgetSearchFriend::on_PButtonEnterAnswer_clicked()
{
    emit signal_enter_friend_chat(m_nUserId);
}

void WidgetSearchFriend::on_pbHead_clicked()
{
    showUserCard();
}

void WidgetSearchFriend::on_pbName_clicked()
{
    showUserCard();
}

void WidgetSearchFriend::showUserCard()
{
    DialogFriend card;
    card.setUserInfo(m_nUserId, -1);
    emit signal_UpShowMark(true);
    const ModalRun run(this);
    run.exec(card);
    // A forced logout may have closed the home window and this row with it.
    if (!run.isOwnerGone())
        emit signal_UpShowMark(false);
}

void WidgetSearchFriend::applyStyle()
{
    ui->pbHead->setStyleSheet("background-color:rgb(222, 222, 222); border-radius:25px;");
    ui->pbName->setStyleSheet("font: 16px \"黑体\"; color: rgb(88, 88, 88); border:none; text-align:left;");
    ui->LabelMobileNumber->setStyleSheet("font: 14px \"黑体\"; color: rgb(111, 111, 111);");
    ui->LabelProperty->setStyleSheet("font: 14px \"黑体\"; color: rgb(99, 99, 99);");
    ui->LabelTag->setStyleSheet("font-family: \"黑体\"; color: rgb(133, 133, 133);");
    ui->PButtonAddFriend->setStyleSheet(
        "QPushButton{color:white; font: 14px \"黑体\"; background-color:rgb(0, 200, 255); border-radius:4px;}"
        "QPushButton:disabled{color:black; background-color:rgb(100, 100, 100);}");
    ui->PButtonEnterAnswer->setStyleSheet(
        "QPushButton{color:white; font: 14px \"黑体\"; background-color:rgb(255, 175, 17); border-radius:4px;}");
}
