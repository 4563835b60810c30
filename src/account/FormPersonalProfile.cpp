/*
 * Shows and edits the logged-in user's profile. The page is filled from the shared login state and
 * writes a change back there only once the platform took it. There are two ways to save: the
 * nickname field sends itself when its editing ends, and the save button sends the whole profile.
 * Both keep a copy of the sent values for their reply slot. Photo, password and phone number are
 * changed in modal dialogs. The reply slots and runDialog ask ModalRun whether the page still
 * exists before they touch it after a notice or dialog.
 */
#include "FormPersonalProfile.h"
#include "ui_FormPersonalProfile.h"

#include "core/OutsideText.h"
#include "core/ReplyNotice.h"
#include "AccountRequest.h"
#include "AccountTexts.h"
#include "ApplyLoginReply.h"
#include "CirclePicture.h"
#include "DialogModifyPassword.h"
#include "DialogModifyPhoneNO.h"
#include "DialogSettingPhoto.h"
#include "ProvinceCityTables.h"
#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/OutsidePicture.h"

#include <QCalendarWidget>
#include <QDate>
#include <QFile>
#include <QToolButton>

namespace {
constexpr int kProfileMinNickNameLength = 2;
constexpr int kMaxSignatureLength = 200;
constexpr int kMale = 1;
constexpr int kFemale = 2;
// Used both to read the stored birthday and to send the chosen one, so a saved date can be read
// back.
const QString kDateFormat = QStringLiteral("yyyy-MM-dd");

const char kFormPersonalProfileStyle[] = R"(
QWidget#FormPersonalProfile { background: white; }
QLineEdit#lineEditUsername:disabled { border: none; background: transparent; color: black; }
QPushButton#pushButtonModifyUserName { border: none; image: url(":/res/personal_profile/edit.png"); }
QPushButton#pushButtonModifyUserName:hover { image: url(":/res/personal_profile/edit_hover.png"); }
QPushButton#pushButtonSave { color: white; background: #02C7FE; border-radius: 4px; min-height: 32px; }
QPushButton#pushButtonSave:disabled { color: rgb(155, 155, 155); background: rgb(222, 222, 222); }
QPushButton#pushButtonModifyPhoneNo, QPushButton#pushButtonModifyPassword, QPushButton#pushButtonSettingPhoto { color: rgb(0, 200, 255); border: 1px solid rgb(0, 200, 255); border-radius: 3px; padding: 3px 10px; }
)";

QString nickNameTooShort()
{
    return QStringLiteral("用户名不能小于2位！");
}
} // namespace

FormPersonalProfile::FormPersonalProfile(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::FormPersonalProfile>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    // Has to come before the fill, which looks the stored province up among these entries. Adding
    // to an empty box also selects its first entry, and that change fills the city box.
    ui->comboBoxProvince->addItems(g_listProvince);
    fillFromLoginState();
}

FormPersonalProfile::~FormPersonalProfile() = default;

void FormPersonalProfile::applyStyle()
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kFormPersonalProfileStyle));
}

void FormPersonalProfile::fillFromLoginState()
{
    redrawHeadPhoto();
    ui->lineEditUsername->setText(g_strNickName);
    ui->labelPhoneNo->setText(g_strPhone);
    // With no birthday later than today, the age worked out from it cannot be negative.
    ui->dateEditBirthday->setMaximumDate(QDate::currentDate());
    (g_nSex == kMale ? ui->radioButtonMale : ui->radioButtonFemale)->setChecked(true);
    // An empty or unknown province gives -1 and leaves the box on the entry it has.
    const int province = g_strArea.isEmpty() ? -1 : ui->comboBoxProvince->findText(g_strArea);
    if (province >= 0)
        ui->comboBoxProvince->setCurrentIndex(province);
    // Text that is no real date, such as "2001-02-30", gives an invalid date, and the field then
    // keeps the form's own.
    const QDate birthday = QDate::fromString(g_strBirthday, kDateFormat);
    if (birthday.isValid())
        ui->dateEditBirthday->setDate(birthday);
    // Called after the birthday is set, because it reads the date field and setDate() does not
    // emit editingFinished.
    showAge();
    // Must follow the province: changing that clears and refills the city box, so a city chosen
    // earlier would be lost.
    const int city = ui->comboBoxCity->findText(g_strCity);
    if (city >= 0)
        ui->comboBoxCity->setCurrentIndex(city);
    if (!g_strShortDesc.isEmpty())
        ui->plainTextEdit->setPlainText(g_strShortDesc);
}

void FormPersonalProfile::on_comboBoxProvince_currentIndexChanged(int index)
{
    // The index picks the list of the same position, so g_vecCityList must keep the order of
    // g_listProvince. An index without a list, such as -1, leaves the city box empty.
    ui->comboBoxCity->clear();
    if (index >= 0 && index < g_vecCityList.size())
        ui->comboBoxCity->addItems(g_vecCityList.at(index));
}

void FormPersonalProfile::setHeadPhoto(QLabel *label, const QString &path)
{
    // When the file is not there, the label keeps the picture it shows.
    if (QFile::exists(path))
        label->setPixmap(CirclePicture(OutsidePicture::fromFile(path), label->size()));
}

void FormPersonalProfile::redrawHeadPhoto()
{
    // The platform names the picture; only a name that stays inside the cache is read.
    const QString cacheFile = HeadPictureCachePath(g_strHeadImg);
    if (!cacheFile.isEmpty())
        setHeadPhoto(ui->labelPhoto, cacheFile);
}

void FormPersonalProfile::showAge()
{
    // A difference of calendar years that leaves month and day out: a birthday of 2000-12-31 gives
    // 24 throughout 2024. The label's text is also the age that saving sends.
    ui->labelAge->setText(
        QString::number(QDate::currentDate().year() - ui->dateEditBirthday->date().year()));
}

void FormPersonalProfile::on_plainTextEdit_textChanged()
{
    const QString text = ui->plainTextEdit->toPlainText();
    if (text.length() > kMaxSignatureLength) {
        // Setting the text emits textChanged again, so this slot runs once more inside the call
        // and updates the counter. With 205 characters the inner run sees 200, shows (200/200) and
        // ends; the outer run must return, or it would then show 205.
        ui->plainTextEdit->setPlainText(text.left(kMaxSignatureLength));
        return;
    }
    ui->LabelChatSurplus->setText(
        QStringLiteral("(%1/%2)").arg(text.length()).arg(kMaxSignatureLength));
}

void FormPersonalProfile::on_dateEditBirthday_editingFinished()
{
    // The arrows are found by the object names Qt gives them inside its calendar. If there is no
    // calendar or a name is not found, the icons are left alone.
    const QCalendarWidget *calendar = ui->dateEditBirthday->calendarWidget();
    auto *previous = calendar ? calendar->findChild<QToolButton *>("qt_calendar_prevmonth") : nullptr;
    auto *next = calendar ? calendar->findChild<QToolButton *>("qt_calendar_nextmonth") : nullptr;
    if (previous && next) {
        previous->setIcon(QIcon(QStringLiteral(":/res/Calendar/arrow_left.png")));
        next->setIcon(QIcon(QStringLiteral(":/res/Calendar/arrow_right.png")));
    }
    showAge();
}

void FormPersonalProfile::on_pushButtonModifyUserName_clicked()
{
    // Enabling the field is also what allows the name to be sent, as the end of editing is ignored
    // for a disabled field. The focus matters because leaving the field ends the editing.
    ui->lineEditUsername->setEnabled(true);
    ui->lineEditUsername->setFocus();
}

void FormPersonalProfile::on_lineEditUsername_editingFinished()
{
    const QString name = ui->lineEditUsername->text();
    if (name.length() < kProfileMinNickNameLength) {
        // The field stays enabled, so a name that is too short can be corrected on the spot.
        ReplyNotice::show(nickNameTooShort());
        return;
    }
    // Stops a further end-of-editing signal from sending the name twice once the field has been
    // locked.
    if (!ui->lineEditUsername->isEnabled())
        return;
    ui->lineEditUsername->setEnabled(false);
    if (name == g_strNickName)
        return;
    // Kept for the reply slot, since the field may hold other text by the time the reply comes.
    m_sentNickName = name;
    AccountRequest::updateUser(g_nUserId, {{"nickName", name}})
        .send(this, &FormPersonalProfile::slot_modify_username_reply_finished);
}

void FormPersonalProfile::slot_modify_username_reply_finished(QJsonObject obj, void *)
{
    // Made before the failure notice, during which the page may be destroyed; afterwards it can
    // still tell.
    const ModalRun run(this);
    if (!ReplyNotice::showFailure(obj)) {
        g_strNickName = m_sentNickName;
        return;
    }
    // Puts the last accepted name back in place of the refused one.
    if (!run.isOwnerGone())
        ui->lineEditUsername->setText(g_strNickName);
}

int FormPersonalProfile::selectedSex() const
{
    // Mirrors the fill, where each g_nSex other than 1 checks the female button.
    return ui->radioButtonMale->isChecked() ? kMale : kFemale;
}

void FormPersonalProfile::on_pushButtonSave_clicked()
{
    // All checks come before the button is disabled, so a refused input leaves it ready for
    // another click.
    const QString name = ui->lineEditUsername->text();
    if (name.length() < kProfileMinNickNameLength) {
        ReplyNotice::show(nickNameTooShort());
        return;
    }
    if (!DataCenter::instance()->checkKeywords(name)) {
        ReplyNotice::show(QStringLiteral("昵称非法，请检查！"));
        return;
    }
    if (!DataCenter::instance()->checkKeywords(ui->plainTextEdit->toPlainText())) {
        ReplyNotice::show(QStringLiteral("签名内容非法，请检查！"));
        return;
    }
    // Off until the reply is dealt with, because a second save would overwrite m_sentProfile while
    // the first is still under way.
    ui->pushButtonSave->setEnabled(false);
    // The values are matched by position, so their order here must follow the member order of
    // SentProfile.
    m_sentProfile = SentProfile{name,
                                selectedSex(),
                                ui->dateEditBirthday->date().toString(kDateFormat),
                                ui->labelAge->text(),
                                ui->comboBoxProvince->currentText(),
                                ui->comboBoxCity->currentText(),
                                ui->plainTextEdit->toPlainText()};
    // The platform gets the sex as text, "1" for male and "2" for female.
    AccountRequest::updateUser(
        g_nUserId, {{"nickName", name.trimmed()},
                    {"sex", QString::number(m_sentProfile.sex)},
                    {"birthday", m_sentProfile.birthday},
                    {"age", m_sentProfile.age},
                    {"area", m_sentProfile.area},
                    {"city", m_sentProfile.city},
                    {"shortDesc", m_sentProfile.shortDesc}})
        .send(this, &FormPersonalProfile::slot_modify_personal_profile_reply_finished);
}

void FormPersonalProfile::slot_modify_personal_profile_reply_finished(QJsonObject obj, void *)
{
    const ModalRun run(this);
    if (ReplyNotice::showFailure(obj)) {
        if (!run.isOwnerGone())
            ui->pushButtonSave->setEnabled(true);
        return;
    }
    // The platform took what was sent; edits made since are not saved yet.
    g_nSex = m_sentProfile.sex;
    g_strBirthday = m_sentProfile.birthday;
    g_nAge = m_sentProfile.age.toInt();
    g_strArea = m_sentProfile.area;
    g_strCity = m_sentProfile.city;
    g_strShortDesc = m_sentProfile.shortDesc;
    g_strNickName = m_sentProfile.nickName;
    // Shown after the login state is complete, so nothing is lost if the page goes while the box
    // is open.
    DialogTip box;
    box.SetTipContent(QStringLiteral("保存成功！"), QStringLiteral("确定"), QString(),
                      ReplyNotice::kReplyMs, false);
    run.exec(box);
    if (!run.isOwnerGone())
        ui->pushButtonSave->setEnabled(true);
}

// Runs one of the page's dialogs under the home window's mask; true when accepted.
bool FormPersonalProfile::runDialog(QDialog &dialog)
{
    emit Signal_ShowMask(true);
    const ModalRun run(this);
    const bool isAccepted = run.exec(dialog) == QDialog::Accepted;
    // A login elsewhere may have closed the home window, and this page with it.
    if (run.isOwnerGone())
        return false;
    // Runs after acceptance and rejection alike, so the mask does not outlast the dialog. Only a
    // destroyed page skips it, as there is no object left to emit from.
    emit Signal_ShowMask(false);
    // False also stands for a page that is gone, so callers may touch members only after true.
    return isAccepted;
}

void FormPersonalProfile::on_pushButtonSettingPhoto_clicked()
{
    // Made without a parent on purpose of lifetime: a parent that is destroyed deletes its
    // children, and this dialog lives on the stack.
    DialogSettingPhoto dialog;
    if (!runDialog(dialog))
        return;
    // The dialog has already updated g_strHeadImg, from which the redraw takes its file; the
    // signal then passes the change on outside this page.
    redrawHeadPhoto();
    emit signal_load_head_img();
}

void FormPersonalProfile::on_pushButtonModifyPassword_clicked()
{
    DialogModifyPassword dialog;
    if (runDialog(dialog))
        redrawHeadPhoto();
}

void FormPersonalProfile::on_pushButtonModifyPhoneNo_clicked()
{
    DialogModifyPhoneNO dialog;
    if (!runDialog(dialog))
        return;
    // The label is refreshed from g_strPhone only after acceptance; a cancelled dialog leaves it
    // unchanged.
    ui->labelPhoneNo->setText(g_strPhone);
    show();
}
