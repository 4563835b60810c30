// Shows a wallet page or the recharge dialog over the simulator's seeded payments, for
// looking at its layout on a screen:
//   payments_preview recharge|orders|undone|bills|recharges|charge|buy|buyqr|gift|
//                    coupons|withdraw|records|accounts
// The window talks to an in-process fake platform with every service of the simulator.

#include "PreviewPlatform.h"
#include "SimServices.h"

#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "payments/DialogBuyCourse.h"
#include "payments/DialogGiftChargeCenter.h"
#include "payments/DialogGiveGift.h"
#include "payments/FormMyCoupon.h"
#include "payments/Withdraw.h"
#include "core/DataCenter.h"
#include "payments/FormMyBill.h"
#include "payments/FormMyOrder.h"
#include "payments/FormRechargeCenter.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>

namespace {

// Clicks a button of `window` once the event loop runs, as a person would.
void clickLater(QWidget *window, const char *name, int delayMs)
{
    // The window is the timer's context, so the click is dropped if the window is destroyed first.
    // Only the pointer `name` is kept, so it must be a string that lasts, such as a literal. A
    // button that is not found is passed over silently.
    QTimer::singleShot(delayMs, window, [window, name] {
        if (auto *button = window->findChild<QPushButton *>(QLatin1String(name)))
            button->click();
    });
}

// Builds the window for one word of the command line without showing it. The clicks are only
// scheduled here and happen once main() runs the event loop.
std::unique_ptr<QWidget> makeWindow(const QString &what)
{
    if (what == QLatin1String("orders") || what == QLatin1String("undone")) {
        auto page = std::make_unique<FormMyOrder>();
        page->slot_showMyOrder();
        if (what == QLatin1String("undone"))
            clickLater(page.get(), "pushButtonUndoneOrder", 500);
        return page;
    }
    if (what == QLatin1String("bills") || what == QLatin1String("recharges")) {
        auto page = std::make_unique<FormMyBill>();
        page->slot_ShowMyBill();
        // Both words open the same page and differ only in the button that is clicked.
        clickLater(page.get(), what == QLatin1String("bills") ? "pushButtonConsumeRecord" : "pushButtonRechargeRecord",
                   500);
        return page;
    }
    if (what == QLatin1String("charge")) {
        auto dialog = std::make_unique<DialogGiftChargeCenter>();
        clickLater(dialog.get(), "pushButton50", 300);
        // This click must come after the one on pushButton50, hence the longer delay.
        clickLater(dialog.get(), "pushButtonConfirm", 400);
        return dialog;
    }
    if (what == QLatin1String("buy") || what == QLatin1String("buyqr")) {
        // The course is filled in by hand instead of being read from the seed. Its id and price
        // are those of the priced course that the payment tests use.
        CourseInfo course;
        course.ciId = 2002;
        course.ciName = QStringLiteral("几何入门");
        course.nickName = QStringLiteral("王老师");
        course.tiPhone = QStringLiteral("13800000001");
        course.beginDate = QStringLiteral("2026-12-01");
        course.endDate = QStringLiteral("2027-01-31");
        course.ciPrice = 99;
        course.markingPrice = 199;
        auto dialog = std::make_unique<DialogBuyCourse>(course, 0);
        if (what == QLatin1String("buyqr"))
            clickLater(dialog.get(), "PButtonWeChat", 500);
        return dialog;
    }
    if (what == QLatin1String("gift")) {
        // The dialog is handed only the id 1002, so the name that goes with it is stored
        // beforehand.
        DataCenter::instance()->setUserInfo(1002, QStringLiteral("李同学"), QString(), QString());
        return std::make_unique<DialogGiveGift>(QList<int>{1002});
    }
    if (what == QLatin1String("coupons")) {
        auto page = std::make_unique<FormMyCoupon>();
        page->slot_ShowMyCoupon();
        return page;
    }
    // One page serves all three words; "withdraw" leaves it as it opens, the other two click on to
    // another view.
    if (what == QLatin1String("withdraw") || what == QLatin1String("records") || what == QLatin1String("accounts")) {
        auto page = std::make_unique<Withdraw>();
        if (what == QLatin1String("records"))
            clickLater(page.get(), "pushButtonWithdrawRecord", 500);
        if (what == QLatin1String("accounts"))
            clickLater(page.get(), "pushButtonAccountSet", 500);
        return page;
    }
    // This serves "recharge" and also any word not known above.
    return std::make_unique<FormRechargeCenter>();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("recharge");
    // The platform, the services and the window are declared in this order so that they are
    // destroyed in reverse: the window goes first, while the services and the platform it talks to
    // still exist.
    PreviewPlatform preview;
    if (!preview.start())
        return 1;
    SimServices services(preview.data);
    services.install(preview.platform);
    // These globals stand for a finished login. They are set before makeWindow(), because the
    // pages may read them as soon as they are built.
    g_nUserId = 1001;
    g_strNickName = QStringLiteral("王老师");
    g_strTicketId = QStringLiteral("preview-ticket");
    g_dBalance = 500;
    g_pDialogTip = new DialogTip;
    // Gift pictures come from the upload server and are cached in a scratch data folder.
    g_strUdsServerIp = preview.platform.hostAndPort();
    // The folder ends in a slash, as the test fixtures' data folder does.
    g_strAppDataPath = QDir::tempPath() + QStringLiteral("/payments-preview/");

    std::unique_ptr<QWidget> window = makeWindow(what);
    window->move(40, 40);
    window->show();
    return app.exec();
}
