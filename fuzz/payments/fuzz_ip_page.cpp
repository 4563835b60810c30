#include "payments/VisitRecord.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// The page's bytes as the purchase reads them (local 8-bit text). Whatever the page
// holds, the address is a piece of it that lies after the marker and holds no "</div>".
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString page = QString::fromLocal8Bit(reinterpret_cast<const char *>(data), static_cast<int>(size));
    const QString address = VisitRecord::addressFromPage(page);
    if (address.size() > page.size() || address.contains(QStringLiteral("</div>")))
        std::abort();
    if (!address.isEmpty() && !page.contains(address))
        std::abort();
    return 0;
}
