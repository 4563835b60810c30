#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

// Closes every message box that shows while it lives and keeps its text, so a test can
// drive a form through its notices without waiting for them to close themselves.
// Other modal windows (a success window, a picker) are left alone. A confirmation (a
// box with its OK button shown) is rejected too, unless the test says to accept them.
class NoticeRecorder : public QObject
{
    Q_OBJECT
public:
    NoticeRecorder();

    QStringList texts() const { return m_texts; }
    // The last text, or empty when none showed.
    QString last() const { return m_texts.isEmpty() ? QString() : m_texts.last(); }
    void clear() { m_texts.clear(); }
    void acceptConfirmations(bool accept) { m_acceptsConfirmations = accept; }

signals:
    // A box was closed: its text, and whether it was a confirmation that got OK.
    void signal_box_closed(QString text, bool accepted);

private:
    void poll();

    QTimer m_pollTimer;
    QStringList m_texts;
    bool m_acceptsConfirmations = false;
};
