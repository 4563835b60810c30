#pragma once

#include <QJsonObject>
#include <QString>

class QSettings;

// The login ticket of automatic login, kept in "set/ticketId" of the settings only in
// the user's protected form (base64 of os::protectData), never in the clear.
namespace StoredTicket {

// The ticket; empty when none is stored or it cannot be opened here (another user,
// another computer, a changed file), which simply means no automatic login.
QString read(QSettings *settings);

// Stores the ticket; an empty ticket empties the key. Returns false when the ticket
// could not be protected (the key then holds the empty text).
bool write(QSettings *settings, const QString &ticket);

// A login reply's `body` names the ticket of automatic login: when it holds a
// `ticketId` (not null) other than g_strTicketId, that ticket becomes g_strTicketId and
// is stored; otherwise nothing is written.
void update(QSettings *settings, const QJsonObject &loginBody);

// A refused login: the stored ticket is emptied, so the next start does not log in by
// itself. g_strTicketId keeps its value.
void clear(QSettings *settings);

} // namespace StoredTicket
