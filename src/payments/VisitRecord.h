#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>

// What a balance purchase records about where it was made: the public address an
// outside page reports, and the machine's own IPv4 address.
namespace VisitRecord {

// The settings key naming the page that reports the caller's public address; empty:
// no page is read.
QString pageSetting();   // "set/ipPageUrl"

// The address inside the page's hidden element
// <div id="ipadcode" style="display:none"> ... </div>: the text from the second
// character after the opening tag up to the closing "</div>" (the page puts one
// separator right after the tag); empty when the element is missing or holds no more
// than that one character.
QString addressFromPage(const QString &page);

// Of `addresses`, in order, the last IPv4 one that is neither the loopback address nor
// 0.0.0.0, in dotted form; "127.0.0.1" when there is none.
QString ownAddress(const QList<QHostAddress> &addresses);

} // namespace VisitRecord
