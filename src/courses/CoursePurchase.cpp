#include "courses/CoursePurchase.h"

#include "core/ForOneLogin.h"
#include "core/LoginState.h"
#include "courses/CourseInfo.h"
#include "courses/CourseMembership.h"
#include "payments/DialogBuyCourse.h"

namespace CoursePurchase {

bool run(const CourseInfo &course, const MaskSignal &mask, const std::function<void()> &onClose)
{
    DialogBuyCourse dialog(course, 0, nullptr);
    mask(true);
    if (onClose)
        QObject::connect(&dialog, &DialogBuyCourse::Signal_ColseShowMask, &dialog, onClose);
    if (g_pForOneLogin)
        QObject::connect(g_pForOneLogin, &ForOneLogin::signal_SelfLogin, &dialog, &DialogBuyCourse::slot_SelfLogin);
    const bool isBought = dialog.exec() == QDialog::Accepted;
    if (isBought)
        CourseMembership::enter(course);
    mask(false);
    return isBought;
}

} // namespace CoursePurchase
