/*
 * Shows one resource of the cloud disk, either a picture or an audio or video clip, on two pages
 * of a stacked widget. Clips go to the embedded audio-video player, whose signals are passed on to
 * the owner. A picture is downloaded, then fitPicture sizes the area around it, setDragMode
 * decides whether it can be zoomed, and setPicture displays it, in that order. m_picture keeps the
 * unscaled picture, from which fitting and zooming compute each view afresh; a rotation replaces
 * it and runs the same path again.
 */
#include "clouddisk/WidgetMediaPlayer.h"

#include "ui_WidgetMediaPlayer.h"

#include "clouddisk/MediaPlayer.h"
#include "core/FilterDrag.h"
#include "core/NAManager.h"
#include "core/OutsideText.h"

#include <QTransform>
#include <QWheelEvent>

namespace {

const char *const kWidgetMediaPlayerStyle = R"(
QWidget#pageImagePlayer { border: 1px solid #e5e5e5; background: #f5f5f5; }
QWidget#widgetContent, QLabel#labelImage { background: transparent; }
QWidget#WidgetPictureTool { background: #F2F9FF; border-radius: 20px; border: 1px solid #e5e5e5; }
QPushButton#PButtonScale { border-image: url(:/res/classroom/缩放.png); }
QPushButton#PButtonScale:checked { border-image: url(:/res/classroom/缩放按下.png); }
QPushButton#pbReverse { border-image: url(:/res/classroom/逆时针旋转.png); }
QPushButton#PButtonRotate { border-image: url(:/res/classroom/顺时针旋转.png); }
)";

// Room under a fitted picture for its tool bar.
constexpr int kToolGap = 8;

// Equal minimum and maximum keep a layout from changing the size. showFitted later reads the
// maximum back as the available area.
void fixSize(QWidget *widget, const QSize &size)
{
    widget->setMinimumSize(size);
    widget->setMaximumSize(size);
}

} // namespace

WidgetMediaPlayer::WidgetMediaPlayer(QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetMediaPlayer>())
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    applyStyle();
    ui->WidgetMain->hide();
    connect(ui->widgetAudioVideoPlayer, &WidgetAudioVideoPlayer::signal_preview_finished, this,
            &WidgetMediaPlayer::slot_preview_finished);
    connect(ui->widgetAudioVideoPlayer, &WidgetAudioVideoPlayer::signal_play_finished, this,
            &WidgetMediaPlayer::slot_play_sinished);
    connect(ui->PButtonScale, &QPushButton::clicked, this, &WidgetMediaPlayer::slot_PButtonScale_clicked);
}

WidgetMediaPlayer::~WidgetMediaPlayer() = default;

void WidgetMediaPlayer::applyStyle()
{
    // Asks Qt to paint the style sheet's background and border on these widgets.
    for (QWidget *styled : {ui->pageImagePlayer, ui->WidgetPictureTool})
        styled->setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QString::fromUtf8(kWidgetMediaPlayerStyle));
}

WidgetAudioVideoPlayer *WidgetMediaPlayer::audioVideoPlayer() const
{
    return ui->widgetAudioVideoPlayer;
}

// For a clip this only hands over the path and turns the page; playback is started separately
// through the player. An unknown type leaves the current page as it is.
void WidgetMediaPlayer::openMedia(const QString &path, int type)
{
    switch (type) {
    case Picture:
        loadPicture(path);
        ui->stackedWidget->setCurrentWidget(ui->pageImagePlayer);
        break;
    case Audio:
    case Video:
        ui->widgetAudioVideoPlayer->setMedia(path, type);
        ui->stackedWidget->setCurrentWidget(ui->pageMediaPlayer);
        break;
    default:
        break;
    }
}

// Pauses by clicking the player's own button, so its state and button follow as with a user's
// click. The click comes before the bar is disabled, because click() does nothing on a disabled
// button.
void WidgetMediaPlayer::pauseIfPlaying(bool keepControls)
{
    const MediaPlayer *player = ui->widgetAudioVideoPlayer->mediaPlayer();
    if (!player || player->state() != MediaPlayer::Playing)
        return;
    ui->widgetAudioVideoPlayer->controlButton()->click();
    if (!keepControls)
        ui->widgetAudioVideoPlayer->controlBar()->setEnabled(false);
}

void WidgetMediaPlayer::resumeIfPaused()
{
    const MediaPlayer *player = ui->widgetAudioVideoPlayer->mediaPlayer();
    if (!player || player->state() != MediaPlayer::Paused)
        return;
    // The bar may have been disabled by pauseIfPlaying, and the click below would then have no
    // effect.
    QWidget *controlBar = ui->widgetAudioVideoPlayer->controlBar();
    if (!controlBar->isEnabled())
        controlBar->setEnabled(true);
    ui->widgetAudioVideoPlayer->controlButton()->click();
}

void WidgetMediaPlayer::stopPlayer()
{
    ui->widgetAudioVideoPlayer->stopMediaPlayer();
}

WidgetAudioVideoPlayer::Position WidgetMediaPlayer::position() const
{
    return ui->widgetAudioVideoPlayer->position();
}

void WidgetMediaPlayer::clearPosition()
{
    ui->widgetAudioVideoPlayer->clearPosition();
}

void WidgetMediaPlayer::slot_preview_finished()
{
    emit signal_preview_finished();
}

void WidgetMediaPlayer::slot_play_sinished(int mediaTotalTime)
{
    emit signal_play_finished(mediaTotalTime);
}

void WidgetMediaPlayer::loadPicture(const QString &url)
{
    ui->labelImage->clear();
    auto *manager = new NAManager;
    connect(manager, QOverload<QPixmap, void *>::of(&NAManager::signal_reply_finished), this,
            &WidgetMediaPlayer::slot_GetCoverImg);
    // The pointer argument carries a plain number, not an address. If pictures 4 and 5 are
    // requested in quick succession, the late reply to 4 no longer equals the counter and
    // slot_GetCoverImg drops it.
    manager->Request(url, QString(), NAManager::ModeGet, reinterpret_cast<void *>(++m_nPictureRequest), QString());
}

void WidgetMediaPlayer::slot_GetCoverImg(QPixmap pix, void *request)
{
    if (reinterpret_cast<quintptr>(request) != m_nPictureRequest)
        return;
    if (pix.isNull()) {
        ui->WidgetMain->hide();
        return;
    }
    ui->WidgetMain->show();
    fitPicture(pix);
}

void WidgetMediaPlayer::fitPicture(const QPixmap &picture)
{
    const int pw = picture.width();
    const int ph = picture.height();
    const int W = ui->pageImagePlayer->width();
    const int H = ui->pageImagePlayer->height();
    const int tw = ui->WidgetPictureTool->width();
    const int th = ui->WidgetPictureTool->height();
    fixSize(ui->labelImage, picture.size());
    const bool wider = pw > W;
    const bool taller = ph > H;
    // Larger than the page in at least one direction: in an 800x600 page a 1000x500 picture gets
    // an area of 798x498, and drag mode is turned on.
    if (wider || taller) {
        fixSize(ui->WidgetMain, QSize(wider ? W - 2 : pw - 2, taller ? H - 2 : ph - 2));
        setDragMode(true);
    } else {
        QSize area;
        // The picture fits, so the area makes room for the tool bar where it can. With an 800x600
        // page and a 200x40 bar, a 300x400 picture gets 300x448; at 300x580 the bar would no
        // longer fit below, so the area stays 300x580. A 100x400 picture is widened to the bar:
        // 200x448.
        if (tw < pw)
            area = th + ph + kToolGap >= H ? picture.size() : QSize(pw, ph + th + kToolGap);
        else
            area = th + ph + kToolGap < H ? QSize(tw, ph + th + kToolGap) : QSize(tw, ph);
        fixSize(ui->WidgetMain, area);
        setDragMode(false);
    }
    // Comes last because setPicture depends on the area's size and on m_bDragMode, both set above.
    setPicture(picture);
}

void WidgetMediaPlayer::setDragMode(bool dragMode)
{
    // The previous filter goes first, so that repeated fitting does not stack filters on the area.
    if (m_pDragFilter) {
        ui->WidgetMain->removeEventFilter(m_pDragFilter);
        delete m_pDragFilter;
    }
    if (dragMode) {
        m_pDragFilter = new FilterDrag(ui->labelImage);
        ui->WidgetMain->installEventFilter(m_pDragFilter);
    }
    m_bDragMode = dragMode;
    // setChecked does not emit clicked, so this only moves the button's state; setPicture does the
    // fitting.
    ui->PButtonScale->setChecked(dragMode);
}

void WidgetMediaPlayer::setPicture(const QPixmap &picture)
{
    m_nZoom = 100;
    m_picture = picture;
    if (picture.isNull()) {
        ui->labelImage->clear();
        ui->labelImage->setGeometry(rect());
        return;
    }
    ui->labelImage->setGeometry(QRect(QPoint(0, 0), picture.size()));
    ui->labelImage->setPixmap(picture);
    if (m_bDragMode)
        slot_PButtonScale_clicked(true);
}

// Checked means fitted to the area, unchecked means natural size.
void WidgetMediaPlayer::slot_PButtonScale_clicked(bool bl)
{
    if (bl)
        showFitted();
    else
        showNaturalSize();
}

void WidgetMediaPlayer::showNaturalSize()
{
    fixSize(ui->labelImage, m_picture.size());
    ui->labelImage->setPixmap(m_picture.scaled(m_picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    ui->labelImage->move(0, 0);
    ui->PButtonScale->setChecked(false);
}

void WidgetMediaPlayer::showFitted()
{
    const QSize area = ui->WidgetMain->maximumSize();
    QSize shown = m_picture.size();
    // A picture smaller than the area keeps its size. The null check also keeps the ratio below
    // from dividing by a zero height.
    if (!m_picture.isNull() && (area.width() < shown.width() || area.height() < shown.height())) {
        const float ratio = float(m_picture.width()) / float(m_picture.height());
        // Tries the full height first and falls back to the full width. For 1000x500 in 798x498
        // the ratio is 2, and 498 * 2 = 996 is too wide, so it becomes 798x399. For 500x1000 in
        // 498x598 the ratio is 0.5, and 299x598 fits.
        if (area.height() * ratio < area.width())
            shown = QSize(int(area.height() * ratio), area.height());
        else
            shown = QSize(area.width(), int(area.width() / ratio));
    }
    ui->labelImage->setPixmap(m_picture.scaled(shown, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    fixSize(ui->labelImage, area);
    ui->labelImage->move((area.width() - shown.width()) / 2, 0);
    ui->PButtonScale->setChecked(true);
    update();
}

void WidgetMediaPlayer::turnPicture(int degrees)
{
    if (m_picture.isNull())
        return;
    // A quarter turn swaps width and height, so the area and drag mode are worked out anew:
    // 1000x500 becomes 500x1000. This also sets the zoom back to 100.
    fitPicture(m_picture.transformed(QTransform().rotate(degrees), Qt::SmoothTransformation));
}

void WidgetMediaPlayer::on_PButtonRotate_clicked()
{
    turnPicture(90);
}

void WidgetMediaPlayer::on_pbReverse_clicked()
{
    // Qt turns clockwise for positive angles, so 270 is a quarter turn to the left.
    turnPicture(270);
}

void WidgetMediaPlayer::wheelEvent(QWheelEvent *event)
{
    if (m_picture.isNull() || !m_bDragMode)
        return QWidget::wheelEvent(event);
    // One wheel event changes the zoom by one percent, however large its delta is.
    const int zoom = event->angleDelta().y() < 0 ? m_nZoom + 1 : m_nZoom - 1;
    if (zoom < kMinZoom || zoom > kMaxZoom)
        return;
    m_nZoom = zoom;
    // The percentage refers to the picture's natural size, not to the fitted view: at 150, 400x300
    // becomes 600x450. Scaling from m_picture each time keeps repeated steps from adding up their
    // losses.
    const QSize zoomed(m_picture.width() * m_nZoom / 100, m_picture.height() * m_nZoom / 100);
    // Needed before resize(), which Qt confines to the widget's minimum and maximum size.
    fixSize(ui->labelImage, zoomed);
    ui->labelImage->resize(zoomed);
    ui->labelImage->setPixmap(m_picture.scaled(zoomed, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
