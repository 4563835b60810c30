/*
 * Polls for the active modal widget with a timer, which still fires inside a dialog's own event
 * loop, and runs one action on the first visible one. The named factories wrap their action in
 * whenShown(); the QPointer they return turns null once the object has deleted itself.
 */
#include "ModalCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QtTest>

static constexpr int kPollMs = 5;

// The limit becomes a number of polls: 5000 ms at 5 ms each gives 1000.
ModalCloser::ModalCloser(Action action, int timeLimitMs)
    : m_action(std::move(action)), m_pollsLeft(timeLimitMs / kPollMs)
{
    connect(&m_pollTimer, &QTimer::timeout, this, &ModalCloser::poll);
    m_pollTimer.start(kPollMs);
}

void ModalCloser::poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible()) {
        // Stopped before the action, which may run an event loop of its own where another tick
        // would act a second time.
        m_pollTimer.stop();
        m_action(modal);
        deleteLater();
        return;
    }
    if (--m_pollsLeft <= 0) {
        qWarning("ModalCloser: no modal widget showed");
        m_pollTimer.stop();
        deleteLater();
    }
}

QPointer<ModalCloser> ModalCloser::whenShown(Action action)
{
    return new ModalCloser(std::move(action));
}

QPointer<ModalCloser> ModalCloser::clickButton(const QString &objectName)
{
    return whenShown([objectName](QWidget *modal) {
        auto *button = modal->findChild<QAbstractButton *>(objectName);
        if (!button) {
            qWarning("ModalCloser: no button %s", qPrintable(objectName));
            return;
        }
        QTest::mouseClick(button, Qt::LeftButton);
    });
}

QPointer<ModalCloser> ModalCloser::reject()
{
    return whenShown([](QWidget *modal) {
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
    });
}

QPointer<ModalCloser> ModalCloser::pressKey(Qt::Key key)
{
    return whenShown([key](QWidget *modal) { QTest::keyClick(modal, key); });
}
