// The home window's navigation: page buttons, personal centre, stacked pages, message centre, settings, the dimming mask.
#include "DialogHomePage.h"
#include "ui_DialogHomePage.h"

#include "classroom_tools/DialogEquipmentTesting.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "core/WindowMask.h"
#include "social/DialogNewsCenter.h"

namespace {

// The drawn shadow around the window, left uncovered by the mask.
constexpr int kShadowWidth = 5;

} // namespace

// The mask is built on first use and kept for later. Shows are not counted, so a single hide
// uncovers the window however many shows came before it.
void DialogHomePage::slot_ShowMarkDialog_clicked(bool bState)
{
    if (!bState) {
        if (m_pMaskWidget)
            m_pMaskWidget->hide();
        return;
    }
    if (!m_pMaskWidget)
        m_pMaskWidget = new WindowMask(this, kShadowWidth);
    m_pMaskWidget->cover();
}

void DialogHomePage::clearSearchFields()
{
    ui->LEditFind->clear();
    ui->LEditAnswerFind->clear();
}

// Hides the filters and the create button that belong to the course list;
// slot_PButtonCourseList_clicked shows them again.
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
    // Checking the button from code emits no clicked(), so the calendar has to be shown by the
    // call below. Unlike the calendar button's own slot, this path does not query the
    // organization.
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
    // Blank input is passed on as an empty text rather than being stopped here.
    ui->SWRBPageSearchCourseList->search(ui->LEditFind->text().trimmed());
}

void DialogHomePage::slot_PButtonAnswer_clicked()
{
    ui->LEditAnswerFind->clear();
    ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPageAnswer);
    ui->PButtonGoodFriend->setChecked(true);
    // The answer page comes to the front before the friend slot runs, so openChat finds it current
    // and skips its own page switch. The slot is called directly because setChecked() above emits
    // no clicked().
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageAnswer);
    slot_PButtonGoodFriend_clicked();
}

void DialogHomePage::on_PButtonCloud_clicked()
{
    ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPageCloudDisk);
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageCloudDisk);
    ui->SWAPageChatting->StopVoicePlay();
}

// Presses the button of the disk section that was open, so leaving the player reloads that section
// through the same path as a user's click. A type outside the three does nothing.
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
    // The click runs slot_CloudDiskButtonClicked first, through the group made in
    // buildButtonGroups, and the course index is applied to the section it opened.
    ui->pushButtonAuthorize->click();
    ui->SWRBPageCloudDisk->setCourseIndex(courseIndex);
}

// Always lands on the online-school page. A caller that wants another page must switch after this
// call, as ShowPage does for the coupons.
void DialogHomePage::on_pushButtonHead_clicked()
{
    ui->pushButtonHead->setChecked(true);
    ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPagePersonalCenter);
    ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPagePersonalCenter);
    ui->pushButtonMyOnlineSchool->click();
    sendReLogin();
}

// The title is read from the menu button, so it cannot drift from the menu's wording.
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
    // click() checks the menu button, and with it the exclusive group, besides running its slot;
    // calling the slot directly would not do this for each page.
    ui->pushButtonRechargeCenter->click();
}

void DialogHomePage::on_pushButtonWithdrawShort_clicked()
{
    ui->pushButtonWithdraw->click();
}

// Leaving the chat pane ends the current chat, so countUnread stops treating it as open and new
// messages raise the row's counter again.
void DialogHomePage::on_SWidgetAnswer_currentChanged(int index)
{
    if (ui->SWidgetAnswer->widget(index) != ui->SWAPageChatting)
        ui->SWAPageChatting->switchChat(FormChat::NoChat, -1);
}

// Does the same for the whole right side, and closes the cloud disk player when another page
// covers it. For index -1 widget() gives null, which differs from both pages, so both clean-ups
// run.
void DialogHomePage::on_SWidgetRightBottom_currentChanged(int index)
{
    QWidget *page = ui->SWidgetRightBottom->widget(index);
    if (page != ui->SWRBPageAnswer)
        ui->SWAPageChatting->switchChat(FormChat::NoChat, -1);
    if (page != ui->SWRBPageCloudDisk)
        ui->SWRBPageCloudDisk->closePlayer();
}

// Names other than these two are ignored.
void DialogHomePage::ShowPage(const QString &pageName)
{
    if (pageName == QLatin1String("MyCoupon")) {
        on_pushButtonHead_clicked();
        showPersonalPage(ui->pageMyCoupon, ui->pushButtonMyCoupon);
    } else if (pageName == QLatin1String("PersonalProfile")) {
        // As a click on the head picture: the centre opens on its online-school page.
        ui->pushButtonHead->click();
    }
}

void DialogHomePage::on_PButtonNews_clicked()
{
    qInfo("DialogHomePage::on_PButtonNews_clicked");
    if (!m_pNewsCenter)
        return;
    // A lit flag means news came in since the last look, so the list is reloaded even if the
    // dialog does not ask for it. isHidden() tells whether the flag itself was hidden, whatever
    // the state of the window around it.
    if (m_pNewsCenter->needsReload() || !ui->labelReadFlag->isHidden())
        m_pNewsCenter->reload(10);
    // Cleared after the test above, which still needs the old state.
    ui->labelReadFlag->hide();
    ui->SWAPageChatting->StopVoicePlay();
    slot_ShowMarkDialog_clicked(true);
    m_isNewsCenterRunning = true;
    const ModalRun run(this);
    run.exec(*m_pNewsCenter);
    // If the window was destroyed during the modal run, even the running mark and the mask are
    // gone, so nothing of this object may be used from here on.
    if (run.isOwnerGone())
        return;
    m_isNewsCenterRunning = false;
    slot_ShowMarkDialog_clicked(false);
}

void DialogHomePage::on_PButtonSet_clicked()
{
    // A modal run of the open dialog cannot start a second one.
    if (m_pEquipmentTesting)
        return;
    const std::unique_ptr<DialogEquipmentTesting> dialog(new DialogEquipmentTesting);
    // Set before the run, because exec() handles events in a nested loop and the settings button
    // could fire again from there.
    m_pEquipmentTesting = dialog.get();
    ui->SWAPageChatting->StopVoicePlay();
    slot_ShowMarkDialog_clicked(true);
    const ModalRun run(this);
    run.exec(*dialog);
    // A login elsewhere may have closed this window meanwhile; the dialog is ours to delete.
    if (!run.isOwnerGone())
        slot_ShowMarkDialog_clicked(false);
}

// Changing the answer pane also triggers on_SWidgetAnswer_currentChanged, which ends the open
// chat.
void DialogHomePage::showPlaceHolders()
{
    ui->SWidgetFriendCourse->setCurrentWidget(ui->SWFCPlaceHolder);
    ui->SWidgetAnswer->setCurrentWidget(ui->SWAPagePlaceHolder);
}

// The one way to bring up a chat of either kind. The chat is switched first; the page changes that
// follow keep it, since their handlers reset the chat just when some other page comes to the
// front.
void DialogHomePage::openChat(int chatType, int targetId, QAbstractButton *tab, QWidget *listPage)
{
    ui->SWAPageChatting->switchChat(chatType, targetId);
    ui->SWidgetAnswer->setCurrentWidget(ui->SWAPageChatting);
    // Coming from another part of the window, the left page and both buttons have to follow.
    // setChecked() on the tab emits no clicked(), so the tab's slot does not run and open a chat
    // of its own.
    if (ui->SWidgetRightBottom->currentWidget() != ui->SWRBPageAnswer) {
        ui->SWidgetRightBottom->setCurrentWidget(ui->SWRBPageAnswer);
        ui->PButtonAnswer->setChecked(true);
        ui->SWidgetLeft->setCurrentWidget(ui->WRTSWLPageAnswer);
        tab->setChecked(true);
    }
    ui->SWidgetFriendCourse->setCurrentWidget(listPage);
}

// The friend and course lists share one search field, so each tab empties it and sets its own
// hint.
void DialogHomePage::showListTab(QWidget *listPage, const QString &findPlaceholder)
{
    ui->LEditAnswerFind->clear();
    ui->LEditAnswerFind->setPlaceholderText(findPlaceholder);
    ui->SWidgetFriendCourse->setCurrentWidget(listPage);
}
