#pragma once

#include <QDialog>

#include <memory>

class QTimer;
namespace Ui { class DialogTip; }

// The application's message box. Fill it with SetTipContent, then run exec():
// 1 when "OK" was pressed, 0 when it was rejected (close button, cancel, Escape or the
// auto-close timer), -1 when the same box is already running (it then shows the newer
// content and closes under the newer settings).
class DialogTip : public QDialog
{
    Q_OBJECT
public:
    explicit DialogTip(QWidget *parent = nullptr);
    ~DialogTip() override;

    // An empty okCaption hides both buttons. autoCloseMs > 0 rejects the box that long
    // after this call (not after exec); 0 or less keeps it open until the user closes it.
    // A new fill stops the timer of the previous one.
    void SetTipContent(const QString &text, const QString &okCaption,
                       const QString &cancelCaption, int autoCloseMs, bool isCancelShown);

private:
    void applyStyle();

    std::unique_ptr<Ui::DialogTip> ui;
    std::unique_ptr<QTimer> m_autoCloseTimer;
};
