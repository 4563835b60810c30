/*
 * Lets the user drag one rectangle over a stored picture of the screen and reports it once
 * confirmed. A press fixes the top-left corner, moves and the release set the size, and a release
 * with a non-empty rectangle brings up the bar and the size label. That label doubles as state:
 * while it is hidden the mouse handlers accept a drag, and once it shows they ignore the left
 * button. Cancel and confirm both reset the selection, call the closing() hook and end the dialog;
 * confirm then emits the rectangle and the two check boxes.
 */
#include "classroom_tools/ScreenshotSelection.h"

#include "classroom_tools/SelectionGeometry.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

// Used twice in waitUntilOffScreen(): as the interval of the waking timer and as the limit of the
// elapsed time.
constexpr int kOffScreenWaitMs = 1000;

} // namespace

ScreenshotSelection::ScreenshotSelection(QWidget *parent)
    : QDialog(parent)
{
}

void ScreenshotSelection::attachForm(const Widgets &widgets, Qt::WindowFlags flags, const QString &dialogStyle)
{
    // Stored first, because applyStyle(), hideSelection() and the connections below all reach the
    // form through these pointers, which are null until now.
    m_widgets = widgets;
    setWindowFlags(flags);
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowTitle(QStringLiteral("截图"));
    setStyleSheet(dialogStyle);
    applyStyle();
    setCursor(Qt::CrossCursor);
    // Hides the size label among others, so isFinished() starts out false and the first press is
    // accepted.
    hideSelection();
    connect(m_widgets.cancel, &QPushButton::clicked, this, &ScreenshotSelection::slot_PButtonCancel_clicked);
    connect(m_widgets.ok, &QPushButton::clicked, this, &ScreenshotSelection::slot_PButtonOk_clicked);
}

void ScreenshotSelection::applyStyle()
{
    m_widgets.main->setStyleSheet(QStringLiteral("QWidget\n{\nbackground-color: rgb(200, 200, 200,100);\n}"));
    m_widgets.cut->setStyleSheet(
        QStringLiteral("QLabel\n{\nbackground-color: rgba(222, 222, 222, 111);\nborder: 1px solid rgb(85,170,255);\n}"));
    const QString box = QStringLiteral(
        "QCheckBox{font:16px \"黑体\";color:#454545;background:#F3FAF3;border-radius:4px;padding-left:12px;}"
        "QCheckBox::indicator:unchecked{image:url(:/res/revise/uncheck.png);}"
        "QCheckBox::indicator:checked{image:url(:/res/revise/check.png);}");
    m_widgets.share->setStyleSheet(box);
    m_widgets.save->setStyleSheet(box);
    // The bar must contain a child named "widget", since the result is used directly. The #widget
    // selector keeps this background off the children inside it.
    m_widgets.operate->findChild<QWidget *>(QStringLiteral("widget"))
        ->setStyleSheet(QStringLiteral("QWidget#widget{background:#F3FAF3;border-radius:4px;}"));
    m_widgets.cancel->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/res/revise/cancel.png);}"));
    m_widgets.ok->setStyleSheet(QStringLiteral("QPushButton{border-image:url(:/res/revise/confrim.png);}"));
    m_widgets.resolution->setStyleSheet(
        QStringLiteral("QLabel{font:16px \"黑体\";color:white;background:#000000;padding-left:12px;}"));
}

void ScreenshotSelection::setMode(int mode)
{
    if (mode != 1)
        m_widgets.share->hide();
}

void ScreenshotSelection::setScreenPicture(const QPixmap &picture)
{
    m_ScreenPicture = picture;
    update();
}

void ScreenshotSelection::freezeScreen()
{
    setScreenPicture(grabScreen(geometry()));
}

QPixmap ScreenshotSelection::shot(const QRect &rt) const
{
    // An empty rectangle must not reach QPixmap::copy(), which takes it to mean the whole pixmap;
    // grabScreen() answers it with a null picture instead.
    if (m_ScreenPicture.isNull() || rt.isEmpty())
        return grabScreen(rt);
    return m_ScreenPicture.copy(rt);
}

QPixmap ScreenshotSelection::grabScreen(const QRect &rect)
{
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen || rect.isEmpty())
        return QPixmap();
    // Window id 0 stands for the whole screen, so the rectangle is counted from the screen's
    // corner and not from a window's.
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height());
}

void ScreenshotSelection::waitUntilOffScreen(const QWidget *window)
{
    // A widget that has no native window of its own, such as one never shown, gives no handle, and
    // there is nothing to wait for.
    const QWindow *handle = window ? window->windowHandle() : nullptr;
    if (!handle)
        return;
    QElapsedTimer waited;
    waited.start();
    QTimer deadline;  // wakes the wait below when no event comes
    deadline.start(kOffScreenWaitMs);
    // The change of exposure arrives as an event, so the loop has to process events for
    // isExposed() to turn false. Other events are delivered too, which means unrelated slots can
    // run before this returns.
    while (handle->isExposed() && !waited.hasExpired(kOffScreenWaitMs))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void ScreenshotSelection::paintEvent(QPaintEvent *event)
{
    // The picture goes down first and Qt paints the child widgets afterwards, so the sheet, the
    // frame and the bar lie on top of it. The inner block ends the painter before the base class
    // handles the event.
    if (!m_ScreenPicture.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, m_ScreenPicture);
    }
    QDialog::paintEvent(event);
}

// The size label shows once a drag has ended in a rectangle; until then the window
// waits for a drag.
bool ScreenshotSelection::isFinished() const
{
    // isHidden() asks for the label's own flag, so the answer does not depend on whether the
    // dialog itself is on screen.
    return !m_widgets.resolution->isHidden();
}

void ScreenshotSelection::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        slot_PButtonCancel_clicked();
        return;
    }
    // The right button cancels at any stage, but the left one starts nothing once a rectangle is
    // finished; a new drag needs hideSelection() first.
    if (event->button() != Qt::LeftButton || isFinished())
        return;
    // This position is the fixed corner that resizeCut() later reads back as the origin of the
    // drag.
    m_widgets.cut->move(event->pos());
    m_IsSelecting = true;
}

void ScreenshotSelection::resizeCut(const QPoint &pointer)
{
    const QSize size = SelectionGeometry::dragSize(m_widgets.cut->pos(), pointer, this->size());
    // A drag up or to the left gives negative sides, which are raised to 0. Pressed at (300,200)
    // with the pointer at (250,260), the size is -50 by 60 and becomes 0 by 60.
    m_widgets.cut->resize(size.expandedTo(QSize(0, 0)));
    m_widgets.cut->show();
}

void ScreenshotSelection::mouseMoveEvent(QMouseEvent *event)
{
    if (m_IsSelecting && !isFinished())
        resizeCut(event->pos());
}

void ScreenshotSelection::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_IsSelecting || isFinished())
        return;
    // Sizes once more from the release point, which may differ from the last move received.
    resizeCut(event->pos());
    m_IsSelecting = false;
    // A plain click or a drag without width or height ends here. The size label stays hidden, so
    // the next press starts over.
    if (m_widgets.cut->width() <= 0 || m_widgets.cut->height() <= 0) {
        m_widgets.operate->hide();
        m_widgets.resolution->hide();
        return;
    }
    showBar();
}

void ScreenshotSelection::showBar()
{
    const QRect selection = m_widgets.cut->geometry();
    m_widgets.resolution->setText(QStringLiteral("%1*%2").arg(selection.width()).arg(selection.height()));
    // Has to come before place(), which needs the label's size for the new text.
    m_widgets.resolution->adjustSize();
    const SelectionGeometry::Placement placement =
        SelectionGeometry::place(selection, m_widgets.operate->size(), m_widgets.resolution->size(), size());
    m_widgets.operate->move(placement.bar);
    m_widgets.operate->show();
    // Raised because place() can put the bar inside the selection, where the cut label would
    // otherwise cover it.
    m_widgets.operate->raise();
    m_widgets.resolution->move(placement.label);
    m_widgets.resolution->show();
    m_widgets.resolution->raise();
    setCursor(Qt::ArrowCursor);
}

// Returns to waiting for a drag. The cut label keeps its geometry while hidden, and
// slot_PButtonOk_clicked() relies on that when it emits the rectangle afterwards.
void ScreenshotSelection::hideSelection()
{
    setCursor(Qt::CrossCursor);
    m_widgets.cut->hide();
    m_widgets.operate->hide();
    m_widgets.resolution->hide();
    m_IsSelecting = false;
}

void ScreenshotSelection::slot_PButtonCancel_clicked()
{
    hideSelection();
    // The hook runs before reject(), so a subclass acts while the dialog has not yet finished.
    closing(false);
    reject();
}

// The window is already hidden when the signal goes out.
void ScreenshotSelection::slot_PButtonOk_clicked()
{
    hideSelection();
    closing(true);
    accept();
    emit signal_Screenshot(m_widgets.cut->geometry(), m_widgets.share->isChecked(), m_widgets.save->isChecked());
}
