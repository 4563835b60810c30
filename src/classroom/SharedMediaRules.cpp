/*
 * Converts player positions between seconds, slider values and pixels, and builds the page message
 * of a document. sliderValue places the handle for a position, while seekValue gives the value
 * under the mouse. documentMessage passes the first page's file name through documentName, so the
 * message carries the name without its page suffix.
 */
#include "classroom/SharedMediaRules.h"

#include "core/RoomMessage.h"
#include "core/RoomMessageType.h"

#include <algorithm>

namespace {

QString clockText(unsigned seconds)
{
    const unsigned hours = seconds / 3600;
    // 3725 seconds give 1 hour, then 125 / 60 = 2 minutes and 5 seconds: "01:02:05".
    const unsigned minutes = (seconds - hours * 3600) / 60;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

QString SharedMediaRules::timeText(unsigned current, unsigned total)
{
    return clockText(current) + QLatin1Char('/') + clockText(total);
}

int SharedMediaRules::sliderValue(int maximum, unsigned current, unsigned total)
{
    // Guards the division, and keeps out a negative maximum, which would turn huge as unsigned.
    if (total == 0 || maximum <= 0)
        return 0;
    // In 64 bits: a position of many hours times the maximum would wrap in 32.
    return int(quint64(unsigned(maximum)) * current / total);
}

int SharedMediaRules::seekValue(int x, int width, int minimum, int maximum)
{
    if (width <= 0)
        return minimum;
    // A release at x = 50 on a slider 200 wide, ranging from 0 to 1000, gives 250; one left of the
    // slider gives the minimum.
    const int clamped = std::clamp(x, 0, width);
    return minimum + int(double(clamped) / width * (maximum - minimum));
}

QString SharedMediaRules::documentName(const QString &startFileName)
{
    const int dash = startFileName.lastIndexOf(QLatin1Char('-'));
    return dash < 0 ? startFileName : startFileName.left(dash);
}

QJsonObject SharedMediaRules::documentMessage(int uploaderId, const QString &startFileName, int pageCount,
                                              int senderId)
{
    return RoomMessage::fromUser(RoomBoardShowPicture, senderId,
                                 {{"fileType", "3"},
                                  {"fileName", documentName(startFileName)},
                                  {"fileUploaderUserId", QString::number(uploaderId)},
                                  {"picDispMode", "0"},
                                  {"curPage", "1"},
                                  {"totalPageCount", QString::number(pageCount)}});
}
