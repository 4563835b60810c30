#include "core/ChatMessageParser.h"
#include "core/ChatRecordRow.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <string>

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
