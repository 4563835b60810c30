/*
 * Extracts an address from page text and picks one from a list of the machine's addresses. It does
 * no network or settings access itself; the caller brings the page and the list.
 */
#include "payments/VisitRecord.h"

namespace VisitRecord {

namespace {
const QString kMarker = QStringLiteral("<div id=\"ipadcode\" style=\"display:none\">");
const QString kEnd = QStringLiteral("</div>");
}

QString pageSetting()
{
    return QStringLiteral("set/ipPageUrl");
}

QString addressFromPage(const QString &page)
{
    // The tag must match character for character; other quotes or spacing count as a missing
    // element.
    const int marker = page.indexOf(kMarker);
    if (marker < 0)
        return QString();
    const int afterMarker = marker + kMarker.size();
    const int end = page.indexOf(kEnd, afterMarker);
    // The separator right after the tag is not part of the address.
    const int first = afterMarker + 1;
    if (end <= first)
        return QString();
    return page.mid(first, end - first);
}

QString ownAddress(const QList<QHostAddress> &addresses)
{
    QString found;
    for (const QHostAddress &address : addresses) {
        bool isIpv4 = false;
        const quint32 value = address.toIPv4Address(&isIpv4);
        // toIPv4Address() also accepts IPv4-mapped IPv6 addresses, so the protocol is checked as
        // well.
        if (isIpv4 && value != 0 && address != QHostAddress(QHostAddress::LocalHost)
            && address.protocol() == QAbstractSocket::IPv4Protocol)
            found = address.toString();
    }
    return found.isEmpty() ? QHostAddress(QHostAddress::LocalHost).toString() : found;
}

} // namespace VisitRecord
