#include "chat/ChatContent.h"

#include <cstddef>
#include <cstdint>

// The input is the `content` text of a classroom card as a peer sent it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString content =
        QString::fromUtf8(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    const ChatContent::ClassroomCard card = ChatContent::classroomCard(content);
    // A card that did not parse enters no classroom and draws nothing of its own.
    if (!card.valid && (card.courseId != -1 || card.lessonId != -1 || !card.courseName.isEmpty()))
        __builtin_trap();
    if (card.classroomType < 0 || card.classroomType > 2)
        __builtin_trap();
    const QString text = ChatContent::classroomCardText(QStringLiteral("%1%2"), card);
    if (!text.startsWith(QStringLiteral("%1%2 (")))
        __builtin_trap();
    return 0;
}
