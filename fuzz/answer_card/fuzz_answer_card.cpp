#include "classroom_tools/AnswerCardMessages.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

// The input, read as JSON, is a question service reply and the text of a list of
// answer records; the records read back must encode again.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
    AnswerCardMessages::savedQuestion(document.object());
    const QList<AnswerRecord> records = AnswerCardMessages::records(document.array());
    AnswerCardMessages::batchSaveParams(records);
    return 0;
}
