#pragma once

#include "classroom_tools/ScreenshotSelection.h"

#include <memory>

namespace Ui { class ClassOutScreenshot; }

// The screenshot selection of the chat page and of the classroom's shots for one use.
// It remembers whether its last run ended with confirm, and its share box can be shown
// and hidden by the caller.
class ClassOutScreenshot : public ScreenshotSelection
{
    Q_OBJECT
public:
    explicit ClassOutScreenshot(QWidget *parent = nullptr);
    ~ClassOutScreenshot() override;

    void showShareBox();
    void hideShareBox();
    // The last run ended with the confirm button.
    bool isConfirmed() const { return m_IsConfirmed; }

protected:
    void closing(bool isConfirmed) override { m_IsConfirmed = isConfirmed; }

private:
    std::unique_ptr<Ui::ClassOutScreenshot> ui;
    bool m_IsConfirmed = false;
};
