/*
 * Shows one class member as a row of labels and picture buttons, and turns clicks into signals
 * that carry an id or the row itself. Setters update the widgets at once, and those with a
 * matching public member store the value there too; they cause no request signal, because the
 * slots listen to clicked(), which setChecked() does not emit. Authorize and forbid take back the
 * check a click made and wait for a setter to confirm it, while camera and microphone keep it. The
 * hand-up button only displays, and a timer lowers it.
 */
#include "classroom_tools/WidgetUser.h"

#include "ui_WidgetUser.h"

#include "core/OutsideText.h"

#include <QTimer>

namespace {

// One value shared by all rows. setHandUpMs() affects hands raised afterwards; a timer already
// running keeps its old length.
int handUpMs = 10000;  // a raised hand drops by itself after this long

// A checkable or plain picture button: its pictures by state, empty for none.
QString pictureButton(const char *unchecked, const char *checked, const char *disabled)
{
    QString style = QStringLiteral("QPushButton{border-image:url(%1);}").arg(QString::fromUtf8(unchecked));
    if (*checked)
        style += QStringLiteral("QPushButton:checked{border-image:url(%1);}").arg(QString::fromUtf8(checked));
    // The disabled rule comes last on purpose: it is as specific as the checked one, so the later
    // rule wins and a button that is both checked and disabled shows the disabled picture.
    if (*disabled)
        style += QStringLiteral("QPushButton:disabled{border-image:url(%1);}").arg(QString::fromUtf8(disabled));
    return style;
}

QString terminalPicture(int type)
{
    switch (type) {
    case 1: return ":/res/classroom/电脑用户.png";
    case 2: return ":/res/classroom/androiduser.png";
    case 3: return ":/res/classroom/macuser.png";
    case 4: return ":/res/classroom/webuser.png";
    // Also the picture for -1, the type that the constructor and setOnline(false) set.
    default: return ":/res/classroom/不在线用户.png";
    }
}

void setDeviceState(QPushButton *button, int state)
{
    button->setEnabled(state != 2);
    if (state != 2)
        button->setChecked(state == 1);
}

} // namespace

WidgetUser::WidgetUser(int userId, QWidget *parent)
    : QWidget(parent)
    , m_UserId(userId)
    , ui(std::make_unique<Ui::WidgetUser>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    connect(ui->PButtonCamera, &QPushButton::clicked, this, &WidgetUser::slot_PButtonCamera_clicked);
    connect(ui->PButtonMicrophone, &QPushButton::clicked, this, &WidgetUser::slot_PButtonMicrophone_clicked);
    connect(ui->PButtonAuthorize, &QPushButton::clicked, this, &WidgetUser::slot_PButtonAuthorize_clicked);
    connect(ui->PButtonForbid, &QPushButton::clicked, this, &WidgetUser::slot_PButtonForbid_clicked);
    connect(ui->PButtonRevokePromote, &QPushButton::clicked, this, &WidgetUser::slot_PButtonRevokePromote_clicked);
    connect(ui->PButtonReward, &QPushButton::clicked, this, &WidgetUser::slot_PButtonReward_clicked);
    connect(ui->PButtonDelete, &QPushButton::clicked, this, &WidgetUser::slot_PButtonDelete_clicked);
    // Disabling stops the user's clicks only. setChecked() still works on the button, which is how
    // showHandUp() and lowerHand() change its picture.
    ui->PButtonHandUp->setEnabled(false);
    ui->PButtonRevokePromote->hide();
    applyStyle();
    // These two calls bring the labels in line with the starting values: the picture for no
    // terminal, and "(42)" as the name of user 42 until a name is set.
    setTerminalType(-1);
    setName(QString());
}

void WidgetUser::applyStyle()
{
    ui->WidgetMain->setStyleSheet(
        QStringLiteral("QWidget#WidgetMain{background:#4a4b52;border-top:1px solid rgb(29,29,31);}"
                       "QLabel{color:white;font:12px \"黑体\";}"
                       "QLabel#LabelRewardCount{font:14px \"黑体\";margin-top:12px;}"
                       "QPushButton#PButtonRevokePromote{font:12px \"黑体\";color:rgb(50,157,214);"
                       "background:transparent;border:none;text-align:left;}"));
    ui->PButtonAuthorize->setStyleSheet(
        pictureButton(":/res/classroom/未授权.png", ":/res/classroom/被授权.png", ":/res/widget_user/禁用.png"));
    ui->PButtonMicrophone->setStyleSheet(pictureButton(":/res/classroom/未开启麦克风.png", ":/res/classroom/开启麦克风.png",
                                                       ":/res/widget_user/麦克风损坏.png"));
    ui->PButtonCamera->setStyleSheet(
        pictureButton(":/res/classroom/无摄像.png", ":/res/classroom/有摄像.png", ":/res/widget_user/摄像头损坏.png"));
    // The hand-up button is always disabled: it only shows, so its pictures go by check.
    ui->PButtonHandUp->setStyleSheet(pictureButton(":/res/classroom/举手.png", ":/res/classroom/举手中.png", ""));
    ui->PButtonForbid->setStyleSheet(pictureButton(":/res/classroom/被禁言.png", ":/res/classroom/允许发言.png", ""));
    ui->PButtonReward->setStyleSheet(pictureButton(":/res/classroom/奖杯.png", "", ""));
    ui->PButtonDelete->setStyleSheet(pictureButton(":/res/classroom/删除用户.png", "", ""));
}

WidgetUser::~WidgetUser() = default;

bool WidgetUser::isAuthorizeChecked() const { return ui->PButtonAuthorize->isChecked(); }
bool WidgetUser::isForbidChecked() const { return ui->PButtonForbid->isChecked(); }
bool WidgetUser::isHandUpChecked() const { return ui->PButtonHandUp->isChecked(); }
bool WidgetUser::isCameraChecked() const { return ui->PButtonCamera->isChecked(); }
void WidgetUser::setAuthorizeChecked(bool isChecked) { ui->PButtonAuthorize->setChecked(isChecked); }
void WidgetUser::setForbidChecked(bool isChecked) { ui->PButtonForbid->setChecked(isChecked); }
void WidgetUser::setRewardEnabled(bool isEnabled) { ui->PButtonReward->setEnabled(isEnabled); }

void WidgetUser::setCameraState(int state)
{
    // Within this class the member changes only here. A click alters the button's check but not
    // this value, so it holds the last state that was set and not the last one asked for.
    m_CameraState = state;
    setDeviceState(ui->PButtonCamera, state);
}

void WidgetUser::setMicrophoneState(int state)
{
    // As with the camera, a click on the button leaves this value alone.
    m_MicrophoneState = state;
    setDeviceState(ui->PButtonMicrophone, state);
}

void WidgetUser::setRewardCount(int count)
{
    m_AwardTotal = count;
    // Only the label is capped: 999 reads "x999" and 1000 reads "x999+", while m_AwardTotal keeps
    // the full count.
    ui->LabelRewardCount->setText(count > 999 ? QStringLiteral("x999+") : QStringLiteral("x%1").arg(count));
}

void WidgetUser::setName(const QString &name)
{
    m_NickName = name;
    ui->LabelName->setText(QStringLiteral("%1(%2)").arg(name).arg(m_UserId));
}

QString WidgetUser::maskedNumber(const QString &phone)
{
    if (phone.isEmpty())
        return QStringLiteral("****");
    return phone.left(3) + QStringLiteral("****") + phone.right(4);
}

void WidgetUser::setMobileNumber(const QString &phone)
{
    // The full number is kept and mobileNumber() returns it; only the label is masked, so
    // "12345678901" shows as "123****8901".
    m_MobileNumber = phone;
    ui->LabelMobileNumber->setText(maskedNumber(phone));
}

void WidgetUser::setIdentity(int cjuType)
{
    m_Identity = cjuType;
    switch (cjuType) {
    case 1:
        ui->LabelIdentity->setText(QStringLiteral("学生"));
        // This text is more than a caption: slot_PButtonRevokePromote_clicked() compares it to
        // tell promoting from revoking, so a change here must be made there as well.
        ui->PButtonRevokePromote->setText(QStringLiteral("(提升)"));
        break;
    case 3:
        ui->LabelIdentity->setText(QStringLiteral("老师"));
        break;
    case 4:
        ui->LabelIdentity->setText(QStringLiteral("助教"));
        ui->PButtonRevokePromote->setText(QStringLiteral("(撤销)"));
        break;
    default:
        ui->LabelIdentity->setText(QStringLiteral("学生"));
        break;
    }
}

void WidgetUser::setTerminalType(int type)
{
    m_TerminalType = type;
    ui->LabelTerminal->setStyleSheet(QStringLiteral("QLabel{border-image:url(%1);}").arg(terminalPicture(type)));
}

void WidgetUser::setOnline(bool isOnline)
{
    m_IsOnline = isOnline;
    // Going offline resets the terminal, but coming online does not bring it back; the caller sets
    // the type again with setTerminalType().
    if (!isOnline)
        setTerminalType(-1);
}

void WidgetUser::showHandUp()
{
    ui->PButtonHandUp->setChecked(true);
    // Nothing cancels an earlier timer. With ten seconds set, a hand raised at 0 s and again at 6
    // s is lowered at 10 s, and the second timer fires at 16 s. Passing `this` as context drops
    // the timer if the row is destroyed first.
    QTimer::singleShot(handUpMs, this, &WidgetUser::slot_HandDown);
}

void WidgetUser::lowerHand()
{
    // A timer armed by showHandUp() keeps running and still ends in slot_HandDown().
    ui->PButtonHandUp->setChecked(false);
}

void WidgetUser::setHandUpMs(int ms)
{
    handUpMs = ms;
}

void WidgetUser::setAuthorizeVisible(bool isVisible) { ui->PButtonAuthorize->setVisible(isVisible); }
void WidgetUser::setMicrophoneVisible(bool isVisible) { ui->PButtonMicrophone->setVisible(isVisible); }
void WidgetUser::setCameraVisible(bool isVisible) { ui->PButtonCamera->setVisible(isVisible); }
void WidgetUser::setHandUpVisible(bool isVisible) { ui->PButtonHandUp->setVisible(isVisible); }
void WidgetUser::setForbidVisible(bool isVisible) { ui->PButtonForbid->setVisible(isVisible); }
void WidgetUser::setDeleteVisible(bool isVisible) { ui->PButtonDelete->setVisible(isVisible); }
void WidgetUser::setPromoteVisible(bool isVisible) { ui->PButtonRevokePromote->setVisible(isVisible); }
void WidgetUser::setRewardVisible(bool isVisible) { ui->WidgetReward->setVisible(isVisible); }

void WidgetUser::slot_PButtonCamera_clicked(bool bl)
{
    if (!m_IsOnline || (!m_HasCamera0 && !m_HasCamera1)) {
        // The button has already flipped when clicked() arrives, and `bl` is its new check.
        // Setting the opposite puts it back, so a member who is offline or has no camera shows no
        // change.
        ui->PButtonCamera->setChecked(!bl);
        return;
    }
    // Both signals have the same parameters, so one pointer can stand for either. Default
    // arguments do not apply through such a pointer, which is why `false` is passed below.
    const auto signal = bl ? &WidgetUser::signal_VideoOpen : &WidgetUser::signal_VideoClose;
    // The two cameras are told apart by video type, 1 and 8. One click on a member who has both
    // emits two signals.
    if (m_HasCamera0)
        emit (this->*signal)(m_UserId, 1, false);
    if (m_HasCamera1)
        emit (this->*signal)(m_UserId, 8, false);
}

void WidgetUser::slot_PButtonMicrophone_clicked(bool bl)
{
    // The online state is not looked at here, unlike for the camera. A microphone in state 2 has a
    // disabled button, so no click gets this far.
    if (bl)
        emit signal_AudioInOpen(m_UserId);
    else
        emit signal_AudioInClose(m_UserId);
}

void WidgetUser::slot_PButtonAuthorize_clicked(bool bl)
{
    // Put back before the signal goes out, so that a receiver which answers at once through
    // setAuthorizeChecked() is not overwritten. `bl` carries the state the user asked for.
    ui->PButtonAuthorize->setChecked(!bl);
    emit signal_AuthorizeOperate(m_UserId, bl);
}

void WidgetUser::slot_PButtonRevokePromote_clicked()
{
    // 2 is the starting value, before setIdentity() has given a role; until then the button's text
    // says nothing about the member.
    if (m_Identity == 2)
        return;
    // True asks to promote and false to revoke. The signal carries m_cjuId, not the user id that
    // most of the other signals use.
    emit signal_RevokePromote(m_cjuId, ui->PButtonRevokePromote->text() == QStringLiteral("(提升)"));
}

void WidgetUser::slot_PButtonReward_clicked()
{
    emit signal_Reward(this);
}

void WidgetUser::slot_HandDown()
{
    // Reached only from the timer, so signal_HandDown tells that the time ran out and not that
    // lowerHand() was called.
    ui->PButtonHandUp->setChecked(false);
    emit signal_HandDown();
}

void WidgetUser::slot_PButtonDelete_clicked()
{
    if (m_IsOnline)
        emit signal_Delete(this);
}

void WidgetUser::slot_PButtonForbid_clicked(bool bl)
{
    // The same order as for authorize: first undo the click's check, then ask, and let
    // setForbidChecked() show the outcome.
    ui->PButtonForbid->setChecked(!bl);
    emit signal_Forbid(this, bl);
}
