#pragma once

#include <QPoint>
#include <QSize>

// The hover pop-ups of the classroom window: the pen, words and screenshot panels beside
// the tool column and the live-address panel under the live box. Which panels a hover
// hides and shows, and where a panel goes, in the window's own coordinates. Pure.
class ToolPopups
{
public:
    enum Panel : unsigned { PenPanel = 1, WordsPanel = 2, CutPanel = 4, OnlineAddressPanel = 8 };

    // The widgets whose hover moves the panels.
    enum class Hovered { LiveBox, PenButton, WordsButton, CutButton, Board, RevokeButton };

    // Panels as Panel bits; a panel in both lists is shown.
    struct Change
    {
        unsigned hidden = 0;
        unsigned shown = 0;

        bool operator==(const Change &other) const { return hidden == other.hidden && shown == other.shown; }
    };

    // The mouse entered `hovered`; `isChecked` is the state of that button or box. A tool
    // that is off shows no panel, but the other panels still go so that two never overlap.
    static Change onEnter(Hovered hovered, bool isChecked);

    // Left of the tool column, centred on the button (integer halves).
    static QPoint besideToolColumn(int toolColumnX, int buttonTop, int buttonHeight, QSize panel);
    // Right edges of panel and box in line, top at the title bar's foot.
    static QPoint underLiveBox(int boxX, int boxWidth, int panelWidth, int titleHeight);
};
