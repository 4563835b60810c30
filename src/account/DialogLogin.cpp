/*
 * Runs the login window: login by password or SMS code, automatic login with a stored ticket, and
 * the ways to registration and password reset. The constructor's order matters, because later
 * steps read what earlier ones filled in. Typed and automatic logins both go through sendLogin(),
 * which keeps what it sent in m_sentLogin and disables the login button until an outcome enables
 * it again. After a success the reply handler saves the login record, opens the home window, hides
 * this one and asks for the courses.
 */
#include "DialogLogin.h"
#include "ui_DialogLogin.h"

#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "AccountRules.h"
#include "AnswerCourseList.h"
#include "ApplyLoginReply.h"
#include "CloseOnLoginElsewhere.h"
#include "CrashDumpUpload.h"
#include "DialogRegister.h"
#include "DialogResetPassword.h"
#include "DialogUserAgreement.h"
#include "LoginRequest.h"
#include "OpenHomeWindow.h"
#include "SmsCodeSender.h"
#include "StoredTicket.h"

#include "core/ConfigureManage.h"
#include "core/DataCenter.h"
#include "core/DeviceIdProbe.h"
#include "core/DrawWindowShadow.h"
#include "core/FilterDrag.h"
#include "core/Global.h"
#include "core/LoginState.h"
#include "core/Singleton.h"

#include <QButtonGroup>
#include <QDebug>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTimer>

#include <utility>

namespace {

const QString kUserHint = QStringLiteral("请输入用户名");
const QString kPhoneHint = QStringLiteral("请输入手机号");
const QString kPasswordHint = QStringLiteral("请输入密码");
const QString kCodeHint = QStringLiteral("请输入验证码");

// A phone number of mainland China; the code button waits for exactly this many digits.
// Fewer characters than this cannot be a number worth sending a code to.
constexpr int kShortestPhone = 4;

// A combo box's hint is its own text, so it is drawn like typed text unless marked: the
// mark gives it the grey of a line edit's placeholder.
void markHintLook(QComboBox *box, const QString &hint)
{
    const bool showsHint = box->currentText() == hint;
    // This runs at each change of the text, so the costly restyling below is skipped while the
    // look stays the same.
    if (box->property("showsHint") == QVariant(showsHint))
        return;
    box->setProperty("showsHint", showsHint);
    // Qt evaluates property selectors when a widget is polished; without this pair the box would
    // keep its old colour after the property changed.
    box->style()->unpolish(box);
    box->style()->polish(box);
}

// Key events cover typing. An input method sends InputMethodQuery to the field it serves, so the
// hints can also react before a key is pressed.
bool isHintEvent(const QEvent *event)
{
    return event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease
        || event->type() == QEvent::InputMethodQuery;
}

} // namespace

DialogLogin::DialogLogin(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::DialogLogin>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    setAttribute(Qt::WA_TranslucentBackground);
    // close() therefore deletes the window, so it must be created with new. The places that need
    // the window again, or still expect a reply, use hide() instead.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    watchInputFields();

    connect(ui->PButtonClose, &QPushButton::clicked, this, &QWidget::close);
    connect(ui->PButtonLogin, &QPushButton::clicked, this, &DialogLogin::slot_PButtonLogin_clicked);
    m_modeButtons = new QButtonGroup(this);
    m_modeButtons->addButton(ui->pushButtonPWLogin);
    m_modeButtons->addButton(ui->pushButtonSMLogin);
    // Exactly one mode button may be checked, since isPasswordMode() looks at the password button
    // alone and takes everything else as SMS mode.
    m_modeButtons->setExclusive(true);

    // The hints go in before the records: the first item added to an empty combo box becomes
    // current and replaces the hint, so a hint remains only where no record exists.
    ui->CBoxUser->setEditText(kUserHint);
    ui->CBoxPhoneNo->setEditText(kPhoneHint);
    InitLoginRecords();
    // Registration, reset and change keep passwords to this length; a longer text typed
    // or pasted here could never be any account's password.
    ui->LEditPassword->setMaxLength(AccountRules::kMaxPasswordLength);
    // One validator, owned by the dialog, serves both fields. Its pattern needs at least one
    // character, but an empty field counts as unfinished input and not as wrong, so the text can
    // still be deleted.
    auto *digitsOnly = new QRegularExpressionValidator(QRegularExpression("[0-9\\.]+$"), this);
    ui->CBoxPhoneNo->setValidator(digitsOnly);
    ui->LEditVerifyNo->setValidator(digitsOnly);
    // Tested after InitLoginRecords(), which may have ticked the box from the selected record. The
    // zero timer delays the login until the event loop runs, when construction has finished.
    if (ui->CBoxAutomaticLogon->isChecked())
        QTimer::singleShot(0, this, &DialogLogin::slot_auto_login);
    ui->CBoxUser->setView(new QListView(ui->CBoxUser));
    ui->CBoxPhoneNo->setView(new QListView(ui->CBoxPhoneNo));
    m_codeSender = new SmsCodeSender(ui->pushButtonGetVerifyNO);
    // Sets the first state of the button from the phone number the records may have filled in.
    updateCodeButton();
    applyStyle();
    // Comes after applyStyle(), whose sheet holds the rule that the hint mark switches on.
    followHintLooks();

    // The id comes from a child process, so the window shows without waiting for it.
    m_deviceIdProbe = new DeviceIdProbe(this);
    connect(m_deviceIdProbe, &DeviceIdProbe::signal_device_id, this,
            [](const QString &deviceId) { g_strDeviceId = deviceId; });
    m_deviceIdProbe->start();
    UploadDumpFiles();
}

DialogLogin::~DialogLogin()
{
    // With an empty data folder the path would be the relative "course_poster_temp/", and the
    // deletion would hit a folder of that name in the working directory.
    if (!g_strAppDataPath.isEmpty())
        Global::DeleteDir(g_strAppDataPath + QStringLiteral("course_poster_temp/"));
}

void DialogLogin::watchInputFields()
{
    ui->widgetDrag->installEventFilter(new FilterDrag(this));
    // The casts give the list one element type, as the fields are of different widget classes.
    // Their events then pass through eventFilter() before the fields see them.
    for (QWidget *field : {static_cast<QWidget *>(ui->CBoxUser), static_cast<QWidget *>(ui->CBoxPhoneNo),
                           static_cast<QWidget *>(ui->LEditPassword),
                           static_cast<QWidget *>(ui->LEditVerifyNo)})
        field->installEventFilter(this);
}

void DialogLogin::followHintLooks()
{
    // Each box is marked once for its present text and then at every change. The captures are
    // written as box = box because C++17 does not let a lambda capture structured bindings
    // directly by name.
    for (const auto &[box, hint] : {std::pair{ui->CBoxUser, kUserHint}, std::pair{ui->CBoxPhoneNo, kPhoneHint}}) {
        markHintLook(box, hint);
        connect(box, &QComboBox::editTextChanged, this, [box = box, hint = hint] { markHintLook(box, hint); });
    }
}

void DialogLogin::UploadDumpFiles()
{
    m_crashDumpUpload = new CrashDumpUpload(this);
    // The uploader is a child of this window, so replies that arrive after the window was deleted
    // are no longer handled, and those dumps stay on disk.
    m_crashDumpUpload->start(g_strAppDataPath);
}

void DialogLogin::SetAutoLogin(bool isAutoLogin)
{
    // The constructor alone schedules the automatic login. Unticking the box before the event loop
    // runs still prevents it, because slot_auto_login() looks at the box again; ticking it
    // afterwards starts nothing.
    ui->CBoxAutomaticLogon->setChecked(isAutoLogin);
}

void DialogLogin::InitLoginRecords()
{
    ConfigureManage *records = Singleton<ConfigureManage>::instance();
    // Unreadable records are only logged; the window goes on with whatever the lists hold.
    if (!records->load())
        qWarning() << "DialogLogin::InitLoginRecords:saved records unreadable";
    const QList<UserLoginRecord> users = records->userLoginRecords();
    // The saved list is walked backwards: records A, B, C appear as C, B, A, and C, being added
    // first, is the one selected.
    for (auto it = users.crbegin(); it != users.crend(); ++it)
        ui->CBoxUser->addItem(it->userName);
    const QStringList phones = records->phoneLoginRecords();
    for (auto it = phones.crbegin(); it != phones.crend(); ++it)
        ui->CBoxPhoneNo->addItem(*it);
}

// Picking a user name brings back what was saved with it. A record without a remembered password
// clears the field, so the password of the user picked before does not stay behind.
void DialogLogin::on_CBoxUser_currentIndexChanged(const QString &userName)
{
    const UserLoginRecord record = Singleton<ConfigureManage>::instance()->userLoginRecord(userName);
    if (record.rememberPassword)
        ui->LEditPassword->setText(record.password);
    else
        ui->LEditPassword->clear();
    // The order counts: unticking this box also unticks automatic login through its toggled slot,
    // so the record's autoLogin is set afterwards and has the last word.
    ui->CBoxRememberPassword->setChecked(record.rememberPassword);
    ui->CBoxAutomaticLogon->setChecked(record.autoLogin);
}

void DialogLogin::on_CBoxRememberPassword_toggled(bool isChecked)
{
    // The link works one way: dropping the remembered password ends automatic login, but ticking
    // this box does not tick the other.
    if (!isChecked)
        ui->CBoxAutomaticLogon->setChecked(false);
}

// Swaps the hints before the field handles the event. The event is always passed on, so the key
// that removes a hint is also typed: pressing "a" over the hint leaves "a" and not the hint with
// "a" attached.
bool DialogLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (!isHintEvent(event))
        return QDialog::eventFilter(watched, event);
    if (watched == ui->CBoxUser) {
        // Only an exact match with the hint is cleared, so typed or recorded names are kept. In
        // the other case the partner field, if empty, gets its own hint back.
        if (ui->CBoxUser->currentText() == kUserHint)
            ui->CBoxUser->setEditText(QString());
        else if (ui->LEditPassword->text().isEmpty())
            ui->LEditPassword->setPlaceholderText(kPasswordHint);
    } else if (watched == ui->CBoxPhoneNo) {
        if (ui->CBoxPhoneNo->currentText() == kPhoneHint)
            ui->CBoxPhoneNo->setEditText(QString());
        else if (ui->LEditVerifyNo->text().isEmpty())
            ui->LEditVerifyNo->setPlaceholderText(kCodeHint);
        // At a key press the text is still the old one; the release that follows sees the new text
        // and brings the button up to date.
        updateCodeButton();
    } else if (watched == ui->LEditPassword) {
        ui->LEditPassword->setPlaceholderText(QString());
        // Working in the password field puts the hint back into a user box that was left empty,
        // just as the code field does for the phone box.
        if (ui->CBoxUser->currentText().isEmpty())
            ui->CBoxUser->setEditText(kUserHint);
    } else if (watched == ui->LEditVerifyNo) {
        ui->LEditVerifyNo->setPlaceholderText(QString());
        if (ui->CBoxPhoneNo->currentText().isEmpty())
            ui->CBoxPhoneNo->setEditText(kPhoneHint);
    }
    return QDialog::eventFilter(watched, event);
}

void DialogLogin::updateCodeButton()
{
    // A running count keeps the button disabled until it has run out and shows its
    // normal text again.
    if (ui->pushButtonGetVerifyNO->isCounting())
        return;
    ui->pushButtonGetVerifyNO->setEnabled(AccountRules::isCompletePhone(ui->CBoxPhoneNo->currentText()));
}

void DialogLogin::on_CBoxPhoneNo_editTextChanged(const QString &phone)
{
    // This only warns and does not shorten the text: 11 characters pass silently, and each change
    // that leaves 12 or more shows the notice.
    if (phone.size() > AccountRules::kPhoneLength)
        ReplyNotice::show(QStringLiteral("手机号码不能大于11位！"));
}

void DialogLogin::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    DrawWindowShadow(this, painter);
}

void DialogLogin::keyPressEvent(QKeyEvent *event)
{
    // QDialog would take Escape as a rejection and hide the login window, so the key is swallowed
    // here; other keys keep their normal meaning.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}

void DialogLogin::on_pushButtonPWLogin_clicked()
{
    // Only the page is switched here; the mode that a login uses is read from the checked button.
    ui->stackedWidget->setCurrentWidget(ui->pagePassword);
}

void DialogLogin::on_pushButtonSMLogin_clicked()
{
    ui->stackedWidget->setCurrentWidget(ui->pageShortMsg);
}

void DialogLogin::on_pushButtonUserAgreement_clicked()
{
    DialogUserAgreement agreement;
    agreement.exec();
}

void DialogLogin::on_pushButtonGetVerifyNO_clicked()
{
    const QString phone = ui->CBoxPhoneNo->currentText();
    // The length is looked at again because the button's state is refreshed on field events and
    // not on each text change.
    if (phone.size() < kShortestPhone) {
        ReplyNotice::show(QStringLiteral("手机号码不能小于4位！"));
        return;
    }
    m_codeSender->send(phone, QStringLiteral("send"));
}

void DialogLogin::on_PButtonRegister_clicked()
{
    // Hidden and not closed, since closing would delete this object while the function is still
    // running and about to use it again.
    hide();
    DialogRegister registration;
    CloseOnLoginElsewhere(&registration);
    // Accepted: the new account is logged in and its home window is open.
    if (registration.exec() != QDialog::Accepted)
        show();
}

void DialogLogin::on_PButtonForgetPassword_clicked()
{
    hide();
    DialogResetPassword reset;
    CloseOnLoginElsewhere(&reset);
    // Every end of a reset comes back here, also Escape: nothing else would show a
    // window again.
    reset.exec();
    show();
}

bool DialogLogin::isPasswordMode() const
{
    return ui->pushButtonPWLogin->isChecked();
}

QString DialogLogin::typedAccount() const
{
    // A field that still reads its hint counts as filled in: the hint is sent as it reads.
    return isPasswordMode() ? ui->CBoxUser->currentText() : ui->CBoxPhoneNo->currentText();
}

// Returns the first problem found, in the order of the form, or an empty text when the login may
// be sent. The flag picks the box: true for a box of its own, false for the shared one. Agreement
// to the terms is asked for in SMS mode only.
DialogLogin::InputProblem DialogLogin::inputProblem() const
{
    if (isPasswordMode()) {
        if (typedAccount().isEmpty())
            return {QStringLiteral("请输入用户名！"), false};
        // The words are there only after a first login of this run.
        if (!DataCenter::instance()->checkKeywords(typedAccount()))
            return {QStringLiteral("用户名非法，请检查！"), true};
        if (ui->LEditPassword->text().isEmpty())
            return {QStringLiteral("请输入密码！"), false};
        return {};
    }
    if (!ui->CBoxAgree->isChecked())
        return {QStringLiteral("请同意用户协议！"), false};
    if (typedAccount().isEmpty())
        return {QStringLiteral("请输入手机号！"), false};
    if (ui->LEditVerifyNo->text().isEmpty())
        return {QStringLiteral("请输入验证码！"), false};
    return {};
}

// An empty ticket marks this as a login with typed data, in contrast to slot_auto_login().
void DialogLogin::slot_PButtonLogin_clicked()
{
    const InputProblem problem = inputProblem();
    if (problem.text.isEmpty())
        sendLogin(QString());
    else if (problem.isOwnBox)
        ReplyNotice::show(problem.text);
    else
        ReplyNotice::showShared(problem.text);
}

void DialogLogin::slot_auto_login()
{
    // The box may have been unticked between the constructor and this call.
    if (!ui->CBoxAutomaticLogon->isChecked())
        return;
    g_strTicketId = StoredTicket::read(g_pSettings);
    // Without a stored ticket the window simply waits for the user. The form's input checks are
    // not run on this path, because the ticket is what the login relies on.
    if (g_strTicketId.isEmpty())
        return;
    sendLogin(g_strTicketId);
}

void DialogLogin::sendLogin(const QString &ticketId)
{
    // Blocks a second login while this one is unanswered; the reply handlers enable the button
    // again.
    ui->PButtonLogin->setEnabled(false);
    // Starts from a fresh request so that nothing of an earlier attempt, such as its ticket, is
    // sent again. The member outlives this call because the fields may be edited before the reply
    // arrives and the record must hold what was really sent.
    m_sentLogin = LoginRequest();
    m_sentLogin.username = typedAccount();
    // In SMS mode the code travels in the password member, and the flag below tells the two kinds
    // apart.
    m_sentLogin.password = isPasswordMode() ? ui->LEditPassword->text() : ui->LEditVerifyNo->text();
    m_sentLogin.flag = isPasswordMode() ? LoginRequest::kPasswordFlag : LoginRequest::kSmsFlag;
    m_sentLogin.ticketId = ticketId;
    m_sentLogin.request().send(this, &DialogLogin::slot_PButtonLogin_reply_finished);
}

void DialogLogin::slot_PButtonLogin_reply_finished(QJsonObject object, void *)
{
    // This window is passed as receiver, so the picture handler is dropped if the window is
    // deleted first. The handler may run long after this function has returned, and not at all
    // when the picture is already cached.
    const bool isLoggedIn = ApplyLoginReply(
        object, this, [this](const QPixmap &picture, const QString &headImg) {
            if (picture.isNull())
                ui->PButtonLogin->setEnabled(true);
            SaveHeadPicture(picture, headImg);
        });
    if (!isLoggedIn) {
        // Lets the user try again; the failure has already been shown by ApplyLoginReply().
        ui->PButtonLogin->setEnabled(true);
        return;
    }
    // Done before the home window opens, because this window may be gone when OpenHomeWindow()
    // returns false, and its members must not be used after that.
    SaveLoginRecord();
    // A login elsewhere while the new-user notice was open has logged out already:
    // logout closed this window and opened a new one, and the courses of this login
    // are nobody's any more.
    if (!OpenHomeWindow(g_nNewUser == 1))
        return;
    // The object has to stay alive behind the home window, as the course reply is delivered to it.
    hide();
    QueryAnswerCourses();
}

void DialogLogin::SaveLoginRecord()
{
    ConfigureManage *records = Singleton<ConfigureManage>::instance();
    // The kind of record follows the request that was sent and not the mode button, which may have
    // been switched since. The two check boxes, however, are read as they stand now.
    if (m_sentLogin.flag == LoginRequest::kPasswordFlag) {
        records->addUserRecord(m_sentLogin.username, m_sentLogin.password,
                               ui->CBoxRememberPassword->isChecked(),
                               ui->CBoxAutomaticLogon->isChecked(), true);
    } else {
        records->addPhoneRecord(m_sentLogin.username, true);
    }
}

void DialogLogin::QueryAnswerCourses()
{
    AnswerCourseList::request().send(this, &DialogLogin::slot_GetCoursesLeft_reply);
}

void DialogLogin::slot_GetCoursesLeft_reply(QJsonObject object, void *)
{
    // The button was disabled since sendLogin(); it is enabled whether or not the courses arrived,
    // so the window is usable when shown again. The result of apply() is not needed, as it shows a
    // failure itself.
    ui->PButtonLogin->setEnabled(true);
    AnswerCourseList::apply(object);
}

void DialogLogin::applyStyle()
{
    // A combo box's hint in the grey in which the line edits draw theirs.
    const QColor hint = ui->LEditPassword->palette().color(QPalette::PlaceholderText);
    // The four numbers fill the places in order: black with alpha 128 gives rgba(0, 0, 0, 128).
    // The alpha is carried along because a placeholder colour may be partly transparent.
    const QString hintLook = QStringLiteral("QComboBox[showsHint=\"true\"] { color: rgba(%1, %2, %3, %4); }")
                                 .arg(hint.red())
                                 .arg(hint.green())
                                 .arg(hint.blue())
                                 .arg(hint.alpha());
    // Set on the container, so the rules reach the labels, fields and boxes inside it, while the
    // buttons below get sheets of their own.
    ui->widgetLogin->setStyleSheet(
        "#widgetLogin { border-image: url(:/res/login/背景.png); }"
        "QLabel { color: #555555; font-size: 14px; }"
        "QComboBox, QLineEdit { border: 1px solid #d6dbe3; border-radius: 4px;"
        " padding-left: 8px; font-size: 14px; background: white; }"
        "QComboBox:focus, QLineEdit:focus { border-color: #2f8cf0; }"
        "QComboBox::drop-down { border: none; width: 24px; }"
        "QCheckBox { color: #666666; font-size: 13px; }"
        + hintLook);
    ui->PButtonClose->setStyleSheet(
        "QPushButton { color: white; font-size: 22px; border: none; background: transparent; }"
        "QPushButton:hover { background: rgba(255, 255, 255, 50); border-radius: 4px; }");
    // The checked rule follows the exclusive button group, so the blue line marks the current mode
    // without further code.
    const QString modeStyle =
        "QPushButton { font-size: 15px; color: #888888; border: none;"
        " border-bottom: 2px solid #e6e9ee; background: transparent; }"
        "QPushButton:checked { color: #2f8cf0; border-bottom: 2px solid #2f8cf0; }";
    ui->pushButtonPWLogin->setStyleSheet(modeStyle);
    ui->pushButtonSMLogin->setStyleSheet(modeStyle);
    // The disabled rule stands after the hover rule of equal weight and so wins over it, keeping a
    // waiting button grey under the mouse.
    ui->PButtonLogin->setStyleSheet(
        "QPushButton { color: white; font-size: 16px; background: #2f8cf0; border: none;"
        " border-radius: 4px; }"
        "QPushButton:hover { background: #5aa5f4; }"
        "QPushButton:disabled { background: #b8bfc9; }");
    ui->pushButtonGetVerifyNO->setStyleSheet(
        "QPushButton { color: #2f8cf0; border: 1px solid #2f8cf0; border-radius: 4px;"
        " background: white; font-size: 13px; }"
        "QPushButton:disabled { color: #aaaaaa; border-color: #d6dbe3; }");
    const QString linkStyle =
        "QPushButton { color: #2f8cf0; border: none; background: transparent; font-size: 13px; }"
        "QPushButton:hover { text-decoration: underline; }";
    ui->PButtonRegister->setStyleSheet(linkStyle);
    ui->PButtonForgetPassword->setStyleSheet(linkStyle);
    ui->pushButtonUserAgreement->setStyleSheet(linkStyle);
}
