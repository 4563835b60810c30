#include "social/InvitationCheck.h"
#include "social/NoticeMenu.h"
#include "social/NoticeRecord.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

// The input is a whole notice list reply. Every row is read as the message centre reads
// it, for a current user who is and who is not its target; a freeze notice's text is
// parsed as its record; the text is also taken as typed phone numbers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)))
                                .object().value("body").toObject().value("rows").toArray();
    for (const QJsonValue &value : rows) {
        const NoticeRecord record = NoticeRecord::fromJson(value.toObject());
        for (int userId : {record.targetUserId, record.applicantId, 0}) {
            for (NoticeMenu::Entry entry : NoticeMenu::entriesOf(record, userId))
                NoticeMenu::textOf(entry);
            record.otherParty(userId);
        }
        NoticeMenu::statusText(record.shownStatus());
        NoticeRecord::freezeRecordOf(record.text);
        InvitationCheck::problemOf(record.text, record.dateText, record.noticeId, record.courseId, 0.1);
    }
    return 0;
}
