#include "StoredTicket.h"

#include "os/DataProtection.h"

#include <QSettings>

#include <string>

namespace {

const QString kTicketKey = QStringLiteral("set/ticketId");

} // namespace

namespace StoredTicket {

QString read(QSettings *settings)
{
    if (!settings)
        return QString();
    const QByteArray sealed =
        QByteArray::fromBase64(settings->value(kTicketKey).toString().toLatin1());
    std::string plain;
    if (sealed.isEmpty() || !os::unprotectData(sealed.toStdString(), plain))
        return QString();
    return QString::fromStdString(plain);
}

bool write(QSettings *settings, const QString &ticket)
{
    if (!settings)
        return false;
    std::string sealed;
    const bool isSealed = ticket.isEmpty() || os::protectData(ticket.toStdString(), sealed);
    const QByteArray text = isSealed && !ticket.isEmpty()
        ? QByteArray::fromStdString(sealed).toBase64() : QByteArray();
    settings->setValue(kTicketKey, QString::fromLatin1(text));
    settings->sync();
    return isSealed;
}

} // namespace StoredTicket
