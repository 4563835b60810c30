// Feeds arbitrary bytes to the fake platform's request parsing: the HTTP framing, and
// for a complete request its form body and multipart body.
#include "FakePlatform/FormBody.h"
#include "FakePlatform/HttpRequestParser.h"
#include "FakePlatform/MultipartForm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray buffer(reinterpret_cast<const char *>(data), static_cast<int>(size));
    HttpRequest request;
    int consumed = 0;
    if (HttpRequestParser::parse(buffer, request, consumed) != HttpRequestParser::Result::Complete)
        return 0;
    if (consumed <= 0 || consumed > buffer.size())
        __builtin_trap();
    FormBody::decode(request.body);
    QList<MultipartForm::Part> parts;
    MultipartForm::parse(request.body, MultipartForm::boundaryOf(request.header("content-type")),
                         parts);
    return 0;
}
