#pragma once

// Helpers of the friend and message tests: acting on a row's context menu and on the
// modal dialog of one class while a test runs another one modally.

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace SocialTestKit {

// The entries of the context menu that `row` shows; the menu is closed unchosen.
inline QStringList menuOf(QWidget *row)
{
    QStringList texts;
    QTimer::singleShot(0, [&texts]() {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : menu->actions())
                texts << action->text();
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(row, &event);
    return texts;
}

// Opens the row's context menu and chooses the entry of that text; false when the menu
// has none (it is then closed unchosen).
inline bool choose(QWidget *row, const QString &entry)
{
    bool isFound = false;
    QTimer::singleShot(0, [&isFound, entry]() {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == entry)
                chosen = action;
        }
        menu->close();
        // As a click does: the entry acts before the menu's exec() has returned.
        isFound = chosen != nullptr;
        if (chosen)
            chosen->trigger();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), row->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(row, &event);
    return isFound;
}

// Runs `action` on the first modal dialog of class T that shows within five seconds.
template <typename T>
void whenModalOf(std::function<void(T *)> action)
{
    auto *timer = new QTimer;
    auto pollsLeft = std::make_shared<int>(1000);
    QObject::connect(timer, &QTimer::timeout, [timer, pollsLeft, action]() {
        auto *modal = qobject_cast<T *>(QApplication::activeModalWidget());
        if ((modal && modal->isVisible()) || --*pollsLeft <= 0) {
            timer->stop();
            timer->deleteLater();
            if (modal)
                action(modal);
        }
    });
    timer->start(5);
}

} // namespace SocialTestKit
