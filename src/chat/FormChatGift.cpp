// FormChat: the gift button, through the payments' gift dialog.
#include "FormChat.h"

#include "chat/ChatActions.h"
#include "core/ModalRun.h"

#include "payments/DialogGiveGift.h"

void FormChat::on_PButtonGift_clicked()
{
    if (!m_actions->hasChat())
        return;
    // The dialog is given bare ids.
    QList<int> receivers;
    for (const CourseMember &member : m_listGiftReceivers)
        receivers << member.uiId;
    // It has no parent: were it a child of the page, deleting the page during exec() would also
    // delete this stack object.
    DialogGiveGift gift(receivers, nullptr);
    emit Signal_ShowMask(true);
    const ModalRun run(this);
    const bool accepted = run.exec(gift) == QDialog::Accepted;
    // From here on, members may be touched only if the page still exists.
    if (run.isOwnerGone())
        return;
    emit Signal_ShowMask(false);
    if (accepted)
        sendGift(gift.receiverId(), gift.giftCount(), gift.selectedGiftName(), gift.selectedGiftId(),
                 gift.selectedGiftImage());
}

