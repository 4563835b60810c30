/*
 * Shows a picture inside a frame, lets it be dragged and zoomed, and sends out what the frame
 * shows as the cut. loadImage() keeps the picture as read in m_loaded and sets the zoom to 100;
 * buttons and wheel change the percentage through stepZoom(), and showZoomed() redraws from
 * m_loaded. A left double-click on the frame or a call to sendCut() grabs the frame, so drag
 * position and zoom decide what is cut. A null m_loaded means no picture, and then no zoom changes
 * and no cut is sent.
 */
#include "WidgetPosterCut.h"

#include "core/FilterDrag.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {
constexpr int kMinZoomPercent = 10;
constexpr int kMaxZoomPercent = 150;
constexpr int kFullZoomPercent = 100;
const char kFrameStyle[] = "background-color: rgb(222, 222, 222);";
} // namespace

WidgetPosterCut::WidgetPosterCut(QWidget *parent) : QWidget(parent)
{
    buildForm();
    // The drag filter moves the picture; the cutter is installed after it so it sees
    // a double-click first, and neither consumes the event.
    m_frame->installEventFilter(new FilterDrag(m_poster));
    m_frame->installEventFilter(this);
}

void WidgetPosterCut::buildForm()
{
    setObjectName(QStringLiteral("WidgetPosterCut"));
    setWindowTitle(QStringLiteral("Form"));
    resize(450, 270);
    auto *layout = new QGridLayout(this);
    layout->setObjectName(QStringLiteral("gridLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_frame = new QWidget(this);
    m_frame->setObjectName(QStringLiteral("WidgetMain"));
    m_frame->setStyleSheet(QString::fromLatin1(kFrameStyle));
    layout->addWidget(m_frame, 0, 0);
    // Kept out of the layout, which would otherwise undo the moves and sizes set for dragging and
    // zooming.
    m_poster = new QLabel(m_frame);
    m_poster->setObjectName(QStringLiteral("LabelPoster"));
    m_poster->setGeometry(0, 0, 450, 270);
    m_poster->setStyleSheet(QString::fromLatin1(kFrameStyle));
    // Presses on the picture reach the frame, where the drag filter sits.
    m_poster->setAttribute(Qt::WA_TransparentForMouseEvents);
}

bool WidgetPosterCut::loadImage(int minWidth, int minHeight, const QString &path, bool fit)
{
    m_zoomPercent = kFullZoomPercent;
    m_loaded = path.isEmpty() ? QPixmap() : QPixmap(path);
    // A picture of exactly the minimum size passes: with 450 x 270 asked for, 450 x 270 is taken
    // and 449 x 300 refused. A refusal also drops the picture shown before.
    if (m_loaded.isNull() || m_loaded.width() < minWidth || m_loaded.height() < minHeight) {
        m_loaded = QPixmap();
        m_poster->setGeometry(rect());
        m_poster->setPixmap(QPixmap());
        return false;
    }
    m_poster->setGeometry(0, 0, m_loaded.width(), m_loaded.height());
    if (fit)
        showFitted(minWidth, minHeight);
    else
        m_poster->setPixmap(m_loaded);
    return true;
}

void WidgetPosterCut::showFitted(int minWidth, int minHeight)
{
    const int frameWidth = m_frame->width();
    const int frameHeight = m_frame->height();
    int fittedWidth = m_loaded.width();
    if (m_loaded.width() > frameWidth || m_loaded.height() > frameHeight) {
        const float ratio = float(m_loaded.width()) / float(m_loaded.height());
        // The width the picture has once fitted, for centring it. In a 450 x 270 frame a 900 x 600
        // picture has ratio 1.5, and 270 * 1.5 = 405 is below 450, so 405 is used and the label
        // starts at (450 - 405) / 2 = 22.
        fittedWidth = frameWidth > frameHeight * ratio ? int(frameHeight * ratio) : frameWidth;
    }
    m_poster->setGeometry(0, 0, minWidth, minHeight);
    m_poster->setPixmap(m_loaded.scaled(minWidth, minHeight, Qt::KeepAspectRatio,
                                        Qt::SmoothTransformation));
    m_poster->move((frameWidth - fittedWidth) / 2, 0);
}

void WidgetPosterCut::zoomStep(bool isZoomIn)
{
    // Drops any drag offset; the wheel leaves the picture where it was dragged.
    m_poster->move(0, 0);
    if (stepZoom(isZoomIn))
        showZoomed();
}

bool WidgetPosterCut::stepZoom(bool isZoomIn)
{
    if (m_loaded.isNull())
        return false;
    if (isZoomIn && m_zoomPercent < kMaxZoomPercent)
        ++m_zoomPercent;
    else if (!isZoomIn && m_zoomPercent > kMinZoomPercent)
        --m_zoomPercent;
    // True at a limit too: at 150 a further step in leaves 150 and the same size is drawn again.
    return true;
}

void WidgetPosterCut::showZoomed()
{
    // Always from the picture as read, so repeated steps do not blur it.
    const QSize size(m_loaded.width() * m_zoomPercent / 100,
                     m_loaded.height() * m_zoomPercent / 100);
    m_poster->resize(size);
    m_poster->setPixmap(m_loaded.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void WidgetPosterCut::sendCut()
{
    if (m_loaded.isNull())
        return;
    // Parts of the frame the picture doesn't cover are grabbed in the frame's grey.
    emit signal_PosterSend(m_frame->grab(m_frame->rect()));
}

void WidgetPosterCut::sendOriginal()
{
    // Unlike sendCut() this also sends a null pixmap when nothing is loaded, which
    // WidgetCreateRevise takes as a reset.
    emit signal_PosterSend(m_loaded);
}

bool WidgetPosterCut::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_frame && event->type() == QEvent::MouseButtonDblClick
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        sendCut();
    // The base class returns false, so the double-click still reaches the drag filter.
    return QWidget::eventFilter(watched, event);
}

void WidgetPosterCut::wheelEvent(QWheelEvent *event)
{
    // Turned towards the user zooms in; one event is one point whatever its delta.
    if (stepZoom(event->angleDelta().y() < 0))
        showZoomed();
}
