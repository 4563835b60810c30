/*
 * Plays a left-button drag on a widget with made-up mouse events, then clicks its confirm button.
 * Each event is handled before the next is sent.
 */
#include "SelectionDrag.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QWidget>

namespace {

void mouse(QWidget *selection, QEvent::Type type, const QPoint &at)
{
    // A move is caused by no button while left is held; after a release nothing is held.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, selection->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(selection, &event);
}

} // namespace

void dragAndConfirm(QWidget *selection, const QPoint &from, const QPoint &to)
{
    mouse(selection, QEvent::MouseButtonPress, from);
    mouse(selection, QEvent::MouseMove, to);
    mouse(selection, QEvent::MouseButtonRelease, to);
    selection->findChild<QPushButton *>("PButtonOk")->click();
}
