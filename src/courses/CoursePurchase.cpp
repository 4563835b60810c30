/*
 * Runs the purchase dialog under the opener's mask and enters the course once it is accepted.
 */
#include "courses/CoursePurchase.h"

#include "core/CourseInfo.h"
#include "core/ModalRun.h"
#include "courses/CourseMembership.h"
#include "payments/DialogBuyCourse.h"

namespace CoursePurchase {

bool run(const QObject *opener, const CourseInfo &course, const MaskSignal &mask,
         const std::function<void()> &onClose)
{
    DialogBuyCourse dialog(course, 0, nullptr);
    // Each return but the owner-gone one pairs this with mask(false).
    mask(true);
    // The opener as context: a dialog closed after the opener went reaches nobody.
    if (onClose)
        QObject::connect(&dialog, &DialogBuyCourse::Signal_ColseShowMask, opener, onClose);
    const ModalRun purchase(opener);
    const bool isBought = purchase.exec(dialog) == QDialog::Accepted;
    // Checked before course or mask is used, since both may have died with the opener.
    if (purchase.isOwnerGone())
        return false;
    if (isBought)
        CourseMembership::enter(course);
    mask(false);
    return isBought;
}

} // namespace CoursePurchase
