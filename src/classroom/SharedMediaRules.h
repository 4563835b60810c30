#pragma once

#include <QJsonObject>
#include <QString>

// The arithmetic of the shared-media player bar and the board message that announces a
// converted document's pages. Pure; any thread.
class SharedMediaRules
{
public:
    // "hh:mm:ss/hh:mm:ss" of the position and the length in whole seconds; hours grow
    // past two digits when they must.
    static QString timeText(unsigned current, unsigned total);
    // The slider's place for a position: maximum × current / total in whole numbers, so
    // 0..maximum while current ≤ total; 0 for a length of 0.
    static int sliderValue(int maximum, unsigned current, unsigned total);
    // The slider value under a mouse release at `x`: x clamped to the slider's width,
    // then minimum + x / width × (maximum − minimum), truncated.
    static int seekValue(int x, int width, int minimum, int maximum);
    // The document's name in a page message: the first page's file name up to its last
    // "-" ("a-b-1.png" is "a-b"); the whole name when it has none.
    static QString documentName(const QString &startFileName);
    // Board message 72 that shows page 1 of a converted document on every board.
    static QJsonObject documentMessage(int uploaderId, const QString &startFileName, int pageCount, int senderId);
};
