#include "MediaAddress.h"

#include <QRegularExpression>

namespace MediaAddress {

const char *protocolsFor(const QString &address)
{
    // A scheme is a letter, then letters, digits, "+", "-" or ".", then ":"; a single
    // letter is a drive ("C:/..."), as a path of this machine on Windows reads.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    return scheme.match(address).hasMatch() ? kUrlProtocols : nullptr;
}

} // namespace MediaAddress
