#pragma once

#include <QTimer>
#include <QWidget>

class QButtonGroup;

// The popup under the chat page's screenshot button: a screenshot with the window left
// visible (0) or hidden (1). It reports one choice, or none after 5000 ms, and then
// deletes itself.
class WidgetCuttingSelection : public QWidget
{
    Q_OBJECT
public:
    static constexpr int lifeMs = 5000;

    explicit WidgetCuttingSelection(QWidget *parent);

signals:
    void signal_item_selected(int index);

public slots:
    void slot_button_clicked(int index);
    void slot_timer_timeout();

private:
    void leave();

    QTimer m_timer;
    QButtonGroup *m_buttons;   // child
};
