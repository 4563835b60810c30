/*
 * Counts months back from the first day of today's month, so a day that the target month lacks
 * never matters: 31 March with monthsBack 1 gives 1 February.
 */
#include "payments/BillPeriod.h"

namespace BillPeriod {

QDate begin(const QDate &today)
{
    return monthStart(today, kMonthsOffered - 1);
}

QDate monthStart(const QDate &today, int monthsBack)
{
    return QDate(today.year(), today.month(), 1).addMonths(-monthsBack);
}

bool isInMonth(const QDateTime &time, const QDate &today, int monthsBack)
{
    if (!time.isValid())
        return false;
    const QDate month = monthStart(today, monthsBack);
    return time.date().year() == month.year() && time.date().month() == month.month();
}

} // namespace BillPeriod
