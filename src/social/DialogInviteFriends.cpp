/*
 * Checks a typed invitation locally, then sends it in one or two chained platform requests.
 * on_PButtonSend_clicked() tests the texts against the figures from setAccountInfo(), asks for the
 * school when g_nOrgId is negative, and ends in ToSendInvite(). Each reply either starts the next
 * step or closes the dialog. setAccountInfo() has to come first, as balance, free count and price
 * are zero until then.
 */
#include "social/DialogInviteFriends.h"
#include "ui_DialogInviteFriends.h"

#include "core/Clock.h"
#include "core/FilterDrag.h"
#include "core/LoginState.h"
#include "core/Money.h"
#include "core/OutsideText.h"
#include "core/PlatformRequest.h"
#include "core/ReplyNotice.h"
#include "social/InvitationCheck.h"

#include <QPointer>

DialogInviteFriends::DialogInviteFriends(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogInviteFriends>())
{
    // The form's widgets exist only after setupUi(), so the filter, the connections and the style
    // sheets follow it.
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    ui->WidgetTop->installEventFilter(new FilterDrag(this, nullptr));
    connect(ui->PButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(ui->PButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    applyStyle();
}

DialogInviteFriends::~DialogInviteFriends() = default;

// The figures are kept as well as shown, because the check before sending works with the numbers
// and not with the label texts.
void DialogInviteFriends::setAccountInfo(int balance, int freeCount, double price)
{
    m_nBalance = balance;
    m_nFreeCount = freeCount;
    m_dPrice = price;
    ui->LabelBalance->setText(QString::number(balance));
    ui->LabelSurplus->setText(QString::number(freeCount));
    ui->LabelPrice->setText(Money::amountText(price));
}

// The text is trimmed, so a field holding only spaces or line breaks counts as empty, both for the
// check and in the request.
QString DialogInviteFriends::phoneText() const
{
    return ui->TEditPhone->toPlainText().trimmed();
}

QString DialogInviteFriends::messageText() const
{
    return ui->TEditMessage->toPlainText().trimmed();
}

void DialogInviteFriends::on_PButtonSend_clicked()
{
    // The slot is public and can be called without a click, so the disabled state is tested here
    // too.
    if (!ui->PButtonSend->isEnabled())
        return;
    // Checked while Send is still enabled: after the notice the user can correct the text and try
    // again.
    const InvitationCheck::Problem problem =
        InvitationCheck::problemOf(phoneText(), messageText(), m_nBalance, m_nFreeCount, m_dPrice);
    if (problem != InvitationCheck::Problem::None) {
        ReplyNotice::show(InvitationCheck::textOf(problem));
        return;
    }
    // Nothing enables the button again, since a reply from here on leads to the next request or
    // ends the dialog.
    ui->PButtonSend->setEnabled(false);
    // A negative id means that the school is not known yet; the query's reply slot then stores it
    // and sends.
    if (g_nOrgId >= 0) {
        ToSendInvite();
        return;
    }
    PlatformRequest("aas", "organization", "queryDetailByUiId",
                    {{"page", "1"}, {"rows", "10"}, {"uiId", QString::number(g_nUserId)}})
        .send(this, &DialogInviteFriends::slot_queryDetailByUiId_finished);
}

// The dialog may be destroyed while the notice is shown, hence the guarded reject(). True is
// returned even then, so a caller must leave at once on true and touch no member.
bool DialogInviteFriends::endOnFailure(const QJsonObject &reply)
{
    QPointer<DialogInviteFriends> self(this);
    if (!ReplyNotice::showFailure(reply))
        return false;
    if (self)
        reject();
    return true;
}

void DialogInviteFriends::slot_queryDetailByUiId_finished(QJsonObject obj, void *)
{
    if (endOnFailure(obj))
        return;
    // The school is known for the rest of the login; later invitations skip the query.
    g_nOrgId = obj.value("body").toObject().value("niId").toInt();
    ToSendInvite();
}

void DialogInviteFriends::ToSendInvite()
{
    PlatformRequest("cds", "notice", "saveOrUpdateGroup",
                    {{"flag", "1"},
                     {"ngmContent", messageText()},
                     {"ngmDatetime", Clock::now().toString("yyyy-MM-dd hh:mm:ss")},
                     {"ngmFlag", "2"},
                     {"ngmName", g_strNickName},
                     {"ngmTarget", phoneText()},
                     {"ngmType", "3"},
                     {"niId", QString::number(g_nOrgId)}})
        .send(this, &DialogInviteFriends::slot_ToSendInvite_finished);
}

void DialogInviteFriends::slot_ToSendInvite_finished(QJsonObject obj, void *)
{
    if (!endOnFailure(obj))
        accept();
}

void DialogInviteFriends::slot_SelfLogin()
{
    reject();
}

void DialogInviteFriends::applyStyle()
{
    // The dialog itself stays transparent so that the rounded corners of the top and bottom parts
    // show what lies behind the window.
    setStyleSheet("QDialog#DialogInviteFriends{background:transparent;}");
    ui->WidgetTop->setStyleSheet(
        "QWidget#WidgetTop{background-color:black; border-top-left-radius:10px; border-top-right-radius:10px;}");
    ui->LabelChooseNumber->setStyleSheet("color:white; font: 16px \"黑体\";");
    ui->PButtonClose->setStyleSheet("color:white; font: 14pt \"宋体\"; border:none;");
    ui->widget->setStyleSheet("QWidget#widget{background-color:white;}");
    ui->widgetBotton->setStyleSheet(
        "QWidget#widgetBotton{background-color:white; border-bottom-left-radius:10px;"
        " border-bottom-right-radius:10px;}"
        "QLabel{font: 12px \"黑体\"; color:#666666;}");
    for (QLabel *value : {ui->LabelBalance, ui->LabelSurplus, ui->LabelPrice})
        value->setStyleSheet("font: 12px \"黑体\"; color:rgb(255, 150, 0);");
    const QString edit = "font: 14px \"黑体\"; color:#454545; border:1px solid #dddddd; border-radius:4px;";
    ui->TEditPhone->setStyleSheet(edit);
    ui->TEditMessage->setStyleSheet(edit);
    for (QComboBox *box : {ui->CBoxPraiseCount, ui->CBoxPraiseCount_2, ui->CBoxPraiseCount_3, ui->CBoxPraiseCount_4})
        box->setStyleSheet("QComboBox{font: 14px \"黑体\"; color:#454545; border:1px solid #dddddd;"
                           " border-radius:4px; padding-left:8px;}"
                           "QComboBox::drop-down{border:none; width:24px;}"
                           "QComboBox::down-arrow{image:url(\":/res/login/账户下拉.png\");}");
    ui->PButtonCancel->setStyleSheet(
        "QPushButton{font: 14px \"黑体\"; color:#454545; background-color:rgb(222, 222, 222); border-radius:5px;}");
    // The grey disabled look shows the user that a request is running.
    ui->PButtonSend->setStyleSheet(
        "QPushButton{font: 14px \"黑体\"; color:white; background-color:rgb(0, 200, 255); border-radius:5px;}"
        "QPushButton:disabled{color:rgb(88, 88, 88); background-color:rgb(222, 222, 222);}");
}
