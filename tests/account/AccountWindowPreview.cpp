// Shows one account window with sample data, for looking at its layout on a screen:
//   account_window_preview register|profile|success|reset|password|photo
// Nothing is sent anywhere; the login state holds a sample user.

#include "account/DialogRegister.h"
#include "account/DialogRegisterSuccess.h"
#include "account/DialogModifyPassword.h"
#include "account/DialogResetPassword.h"
#include "account/DialogSettingPhoto.h"
#include "account/FormPersonalProfile.h"
#include "core/LoginState.h"

#include <QApplication>
#include <QTextStream>

#include <memory>

namespace {

void fillSampleUser()
{
    g_nUserId = 1001;
    g_strNickName = QStringLiteral("王老师");
    g_strPhone = QStringLiteral("13800000001");
    g_strArea = QStringLiteral("浙江");
    g_strCity = QStringLiteral("宁波");
    g_strBirthday = QStringLiteral("1990-05-01");
    g_nSex = 2;
    g_strShortDesc = QStringLiteral("教数学，也教物理。");
}

std::unique_ptr<QWidget> makeWindow(const QString &name)
{
    if (name == QLatin1String("register"))
        return std::make_unique<DialogRegister>();
    if (name == QLatin1String("success"))
        return std::make_unique<DialogRegisterSuccess>();
    if (name == QLatin1String("reset"))
        return std::make_unique<DialogResetPassword>();
    if (name == QLatin1String("password"))
        return std::make_unique<DialogModifyPassword>();
    if (name == QLatin1String("photo"))
        return std::make_unique<DialogSettingPhoto>();
    if (name == QLatin1String("profile")) {
        auto page = std::make_unique<FormPersonalProfile>();
        page->resize(900, 640);
        return page;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    fillSampleUser();
    const std::unique_ptr<QWidget> window = makeWindow(app.arguments().value(1));
    if (!window) {
        QTextStream(stderr) << "usage: account_window_preview register|profile|success|reset|password|photo\n";
        return 2;
    }
    window->move(40, 40);
    window->show();
    return app.exec();
}
