#include "core/ChatMessageParser.h"
#include "core/ChatRecordRow.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <string>

// Qt's own JSON parser leaks the first value of a key that comes twice in one object
// when that value is an object or an array; that leak is the toolkit's and must not end
// the run. Only what the parser allocates inside its own call is let go: a leak of ours
// (a string, a container or an object we keep) is allocated by our code and still fails.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:QJsonDocument::fromJson";
}

// Qt is built without frame pointers, so the quick unwinding of each allocation stops
// inside Qt and never reaches the parser's function named above.
extern "C" const char *__asan_default_options()
{
    return "fast_unwind_on_malloc=0";
}

// The input is what the message server delivers (a text that ends at its first NUL)
// and, read as a whole, a platform reply with a page of chat records.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    QJsonObject message;
    if (ChatMessageParser::parse(text.c_str(), message)) {
        for (const char *key : {"typeId", "sendUserId", "reviceUserId", "roomId", "questionId", "nrfParentId", "targetId"})
            ChatMessageParser::intField(message, key);
        ChatMessageParser::timeField(message, "msgSendTime");
        const QJsonObject content = message.value("content").toObject();
        QJsonDocument::fromJson(content.value("coursePeroidAnswersList").toString().toUtf8()).array();
    }
    const QJsonArray rows = QJsonDocument::fromJson(QByteArray(text.data(), static_cast<int>(size)))
                                .object().value("body").toObject().value("rows").toArray();
    for (const QJsonValue &row : rows) {
        ChatRecordRow::friendOf(row.toObject(), 101);
        ChatRecordRow::friendMessage(row.toObject());
        ChatRecordRow::courseMessage(row.toObject());
    }
    return 0;
}
