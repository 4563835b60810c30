#pragma once

#include "classroom_tools/ScreenshotSelection.h"

#include <memory>

namespace Ui { class DialogScreenshot; }

// The classroom window's screenshot selection, kept hidden from its start and run with
// exec() for each shot; it stays on top of every window.
class DialogScreenshot : public ScreenshotSelection
{
    Q_OBJECT
public:
    explicit DialogScreenshot(QWidget *parent = nullptr);
    ~DialogScreenshot() override;

private:
    std::unique_ptr<Ui::DialogScreenshot> ui;
};
