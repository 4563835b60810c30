/*
 * Shows two stacked buttons and turns a click into one signal carrying the button's group id, 0
 * for the upper and 1 for the lower. The timer starts at the end of the constructor, so either a
 * click or the timeout ends the popup. Both ways go through leave() and then deleteLater(), and
 * only the click emits.
 */
#include "WidgetCuttingSelection.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString buttonStyle(const QString &corners)
{
    // "top" gives border-top-left-radius and border-top-right-radius, so the two touching buttons
    // are rounded only on their outer edges.
    const QString radius = QStringLiteral("border-%1-left-radius:4px; border-%1-right-radius:4px;").arg(corners);
    return QStringLiteral("QPushButton{font-size:12px; font-family:\"黑体\"; color:#666666; border:none; "
                          "background-color:#eaeaea; %1}"
                          "QPushButton:hover{color:#ffffff; background-color:#2D9DFF; %1}")
        .arg(radius);
}

QPushButton *choice(const QString &name, const QString &text, const QString &corners, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumHeight(30);
    button->setStyleSheet(buttonStyle(corners));
    return button;
}

} // namespace

WidgetCuttingSelection::WidgetCuttingSelection(QWidget *parent)
    : QWidget(parent), m_buttons(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("WidgetCuttingSelection"));
    setWindowTitle(QStringLiteral("Form"));
    resize(143, 60);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    QPushButton *normal = choice(QStringLiteral("pushButtonNormal"), QStringLiteral("截图"), QStringLiteral("top"), this);
    QPushButton *hide = choice(QStringLiteral("pushButtonHide"), QStringLiteral("截图时隐藏软件界面"),
                               QStringLiteral("bottom"), this);
    layout->addWidget(normal);
    layout->addWidget(hide);
    // The ids given here are the values signal_item_selected() reports.
    m_buttons->addButton(normal, 0);
    m_buttons->addButton(hide, 1);
    connect(m_buttons, QOverload<int>::of(&QButtonGroup::buttonClicked), this, &WidgetCuttingSelection::slot_button_clicked);
    connect(&m_timer, &QTimer::timeout, this, &WidgetCuttingSelection::slot_timer_timeout);
    m_timer.start(lifeMs);
}

void WidgetCuttingSelection::slot_button_clicked(int index)
{
    // Must come before the emit: a receiver running its own event loop could otherwise let the
    // timeout fire in the middle of the choice.
    leave();
    // The receiver may run the screenshot modally in here; the hidden popup lives until
    // control is back in the event loop.
    emit signal_item_selected(index);
    deleteLater();
}

void WidgetCuttingSelection::slot_timer_timeout()
{
    leave();
    deleteLater();
}

void WidgetCuttingSelection::leave()
{
    // The timer is not single-shot and would fire again after another lifeMs.
    if (m_timer.isActive())
        m_timer.stop();
    hide();
}
