#include "NoticeRecorder.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace {
constexpr int kPollMs = 5;
}

NoticeRecorder::NoticeRecorder()
{
    connect(&m_pollTimer, &QTimer::timeout, this, &NoticeRecorder::poll);
    m_pollTimer.start(kPollMs);
}

void NoticeRecorder::poll()
{
    auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    if (!modal || !modal->isVisible())
        return;
    // The message box is the modal window with a "LabelContent" and a "PButtonOk" (the
    // payment success notice has a "LabelContent" too, but no buttons of that name).
    const auto *content = modal->findChild<QLabel *>(QStringLiteral("LabelContent"));
    const auto *ok = modal->findChild<QPushButton *>(QStringLiteral("PButtonOk"));
    if (!content || !ok)
        return;
    const QString text = content->text();
    m_texts << text;
    const bool accepts = m_acceptsConfirmations && ok->isVisibleTo(modal);
    if (accepts)
        modal->done(1);
    else
        modal->reject();
    emit signal_box_closed(text, accepts);
}
