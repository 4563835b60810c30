#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>

class QWidget;

// Acts on the next modal widget that shows, from inside its exec() loop: clicks a button
// by object name, rejects it, presses a key, or runs any action. Start it before the
// call that runs the dialog. It acts once and then deletes itself; if nothing modal shows
// within the time limit it gives up with a warning.
//
//     ModalCloser::clickButton("PButtonOk");
//     QCOMPARE(box.exec(), 1);
class ModalCloser : public QObject
{
    Q_OBJECT
public:
    using Action = std::function<void(QWidget *modal)>;

    explicit ModalCloser(Action action, int timeLimitMs = 5000);

    static QPointer<ModalCloser> clickButton(const QString &objectName);
    static QPointer<ModalCloser> reject();
    static QPointer<ModalCloser> pressKey(Qt::Key key);
    static QPointer<ModalCloser> whenShown(Action action);

private:
    void poll();

    Action m_action;
    QTimer m_pollTimer;
    int m_pollsLeft = 0;
};
