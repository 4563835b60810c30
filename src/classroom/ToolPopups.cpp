/*
 * Turns a hover into two bit masks, the panels to hide and the panels to show, and works out panel
 * positions by plain arithmetic. No widget is touched; the caller applies the result.
 */
#include "classroom/ToolPopups.h"

ToolPopups::Change ToolPopups::onEnter(Hovered hovered, bool isChecked)
{
    switch (hovered) {
    case Hovered::LiveBox:
        // Nothing is hidden here, so a tool panel that is open stays open.
        return {0, isChecked ? unsigned(OnlineAddressPanel) : 0u};
    case Hovered::PenButton:
        return {WordsPanel | CutPanel, isChecked ? unsigned(PenPanel) : 0u};
    case Hovered::WordsButton:
        return {PenPanel | CutPanel, isChecked ? unsigned(WordsPanel) : 0u};
    case Hovered::CutButton:
        // The screenshot button is no switch: its panel holds the two ways to take one.
        return {PenPanel | WordsPanel, CutPanel};
    case Hovered::Board:
        return {PenPanel | WordsPanel | CutPanel | OnlineAddressPanel, 0};
    case Hovered::RevokeButton:
        return {PenPanel | WordsPanel | CutPanel, 0};
    }
    return {};
}

QPoint ToolPopups::besideToolColumn(int toolColumnX, int buttonTop, int buttonHeight, QSize panel)
{
    // Column at 1000, button top 300 and height 40, panel 200 × 100: the result is (800, 270).
    return {toolColumnX - panel.width(), buttonTop + buttonHeight / 2 - panel.height() / 2};
}

QPoint ToolPopups::underLiveBox(int boxX, int boxWidth, int panelWidth, int titleHeight)
{
    return {boxX + boxWidth - panelWidth, titleHeight};
}
