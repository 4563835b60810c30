#pragma once

#include <QWidget>

// The half-transparent dimming a frameless window lays over itself while one of its
// modal dialogs runs: a child of the window named kObjectName, hidden until cover().
// The window owns it, as any child; it is made once and reused.
class WindowMask : public QWidget
{
public:
    static const char *const kObjectName;   // "WindowMask"

    // A hidden mask for `window`; it keeps `inset` pixels from each edge free, for the
    // window's drawn shadow.
    WindowMask(QWidget *window, int inset);

    // Covers the window as it is sized now, above every other child, and shows.
    void cover();

private:
    int m_inset;
};
