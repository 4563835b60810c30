#pragma once

#include <QDialog>
#include <QJsonObject>
#include <QString>

// The home window as the other subsystems see it through g_pHomePage: what a payment, a
// course card, a classroom or a notice asks of it. DialogHomePage (src/home) is the one
// window behind it; only the home window's own folder and the code that creates it see
// more. Callers connect to these signals and slots with `&HomeWindow::...`.
class HomeWindow : public QDialog
{
    Q_OBJECT
public:
    explicit HomeWindow(QWidget *parent = nullptr);
    ~HomeWindow() override;

    // The balance and income in the personal centre: shows a known balance, or asks the
    // platform for it anew.
    virtual void ShowBalance(const double &balance) = 0;
    virtual void UpdateBalance() = 0;
    virtual void UpdateIncome() = 0;

    // Opens a page of the personal centre by name, "PersonalProfile" or "MyCoupon"; shows
    // the unread-notice dot.
    virtual void ShowPage(const QString &pageName) = 0;
    virtual void ShowReadFlag() = 0;

signals:
    // A login of the account elsewhere, passed on before the window closes: every open
    // dialog ends through it.
    void signal_SelfLogin();

public slots:
    // The head picture was stored anew.
    virtual void slot_load_head_img() = 0;
    // The platform's answer to the classroom's video billing.
    virtual void slot_video_billing_reply(QJsonObject obj, void *) = 0;
    virtual void slot_enter_recharge_centre() = 0;
    // Dims the window while a course card's dialog runs (true) and lightens it after.
    virtual void slot_ShowMarkDialog_clicked(bool bState) = 0;

    // The course list of the answer area: a course to open there, a course joined.
    virtual void slot_update_couse_list(int nCourseId) = 0;
    virtual void slot_course_answer_list_added(int ciId) = 0;

    // The friend list of the answer area: a friend's chat to open, a new friend.
    virtual void slot_wf_checked(int FriendId) = 0;
    virtual void slot_redirect_friend_chat(int uiId) = 0;
    virtual void slot_update_friend_list(int) = 0;
};
