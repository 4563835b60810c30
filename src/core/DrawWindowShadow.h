#pragma once

class QPainter;
class QWidget;

// Paints the soft grey drop shadow of a frameless window into its outer 5-pixel band,
// from the eight pictures under ":/res/shadow/". It is the whole paintEvent of the
// windows that use it: open a painter on the window, call this, end.
void DrawWindowShadow(QWidget *window, QPainter &painter);
