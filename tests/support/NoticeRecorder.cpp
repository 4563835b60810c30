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
    // The message box is the one modal window with a "LabelContent".
    const auto *content = modal->findChild<QLabel *>(QStringLiteral("LabelContent"));
    if (!content)
        return;
    m_texts << content->text();
    const auto *ok = modal->findChild<QPushButton *>(QStringLiteral("PButtonOk"));
    if (m_acceptsConfirmations && ok && ok->isVisibleTo(modal))
        modal->done(1);
    else
        modal->reject();
}
