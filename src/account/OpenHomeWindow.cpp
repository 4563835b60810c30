#include "OpenHomeWindow.h"

#include "CloseOnLoginElsewhere.h"
#include "DialogNewUserNotice.h"
#include "core/LoginState.h"
#include "core/ModalRun.h"
#include "home/DialogHomePage.h"

#include <QPointer>

namespace {
// True when the notice ended through "立即前往".
bool runNewUserNotice(DialogHomePage *home)
{
    DialogNewUserNotice notice;
    QObject::connect(home, &DialogHomePage::signal_SelfLogin, &notice,
                     &DialogNewUserNotice::slot_SelfLogin);
    CloseOnLoginElsewhere(&notice);
    notice.setUserInfo(g_strNickName, g_strUserPwd);
    return ModalRun::run(notice) == QDialog::Accepted;
}
} // namespace

HomeWindow *OpenHomeWindow(bool isNewUser)
{
    QPointer<DialogHomePage> home = new DialogHomePage();
    g_pHomePage = home;
    if (!isNewUser) {
        home->show();
        return home;
    }
    // A login elsewhere while the notice is open logs out: the home window is closed
    // (and deleted later), so it must not be shown any more.
    bool isLoggedOut = false;
    const QMetaObject::Connection logoutWatch = QObject::connect(
        home, &DialogHomePage::signal_SelfLogin, [&isLoggedOut] { isLoggedOut = true; });
    const bool isProfileWanted = runNewUserNotice(home);
    QObject::disconnect(logoutWatch);
    if (!home || isLoggedOut)
        return nullptr;
    if (isProfileWanted)
        home->ShowPage(QStringLiteral("PersonalProfile"));
    home->show();
    return home;
}
