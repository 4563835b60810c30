#pragma once

class QWidget;

// Makes a window of the account forms frameless (minimise button kept) with a
// translucent background, and lets the user drag it by `dragArea` (the window itself
// when null).
void SetupFramelessWindow(QWidget *window, QWidget *dragArea = nullptr);
