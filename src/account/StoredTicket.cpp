/*
 * Keeps the automatic-login ticket in the settings in sealed form and in step with g_strTicketId.
 * On the way in, the text is protected and then base64-encoded; read() undoes this in reverse
 * order. An empty text under the key stands for no ticket, so clearing and a failed sealing leave
 * the same state behind.
 */
#include "StoredTicket.h"

#include "core/LoginState.h"
#include "os/DataProtection.h"

#include <QDebug>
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
    // The protected bytes are binary, so they are stored as base64 text. A missing key decodes to
    // an empty array, which is answered below without calling unprotectData.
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
    // An empty ticket counts as sealed without calling protectData, so clearing can't fail at this
    // step.
    const bool isSealed = ticket.isEmpty() || os::protectData(ticket.toStdString(), sealed);
    // When sealing fails the text stays empty and still replaces the old value, so no outdated
    // ticket is left to log in with.
    const QByteArray text = isSealed && !ticket.isEmpty()
        ? QByteArray::fromStdString(sealed).toBase64() : QByteArray();
    settings->setValue(kTicketKey, QString::fromLatin1(text));
    // Writes the change out at once instead of waiting for QSettings to do it later.
    settings->sync();
    return isSealed;
}

void update(QSettings *settings, const QJsonObject &loginBody)
{
    const QJsonValue ticket = loginBody.value(QLatin1String("ticketId"));
    // With "A1" held, a reply naming "A1" or no ticket writes nothing, while "B2" replaces and
    // stores it. An empty string differs from "A1" too, so it empties both the held ticket and the
    // key.
    if (ticket.isUndefined() || ticket.isNull() || ticket.toString() == g_strTicketId) {
        handLoginTicketToMessages();
        return;
    }
    g_strTicketId = ticket.toString();
    // Called on both paths, and here only after g_strTicketId has its new value.
    handLoginTicketToMessages();
    // A failed store costs only the next automatic login; the running session keeps the new ticket
    // in g_strTicketId.
    if (!write(settings, g_strTicketId))
        qWarning() << "StoredTicket::update:ticket not stored; no automatic login next time";
}

// The key stays in the settings with an empty text, which read() reports as no ticket.
void clear(QSettings *settings)
{
    write(settings, QString());
}

} // namespace StoredTicket
