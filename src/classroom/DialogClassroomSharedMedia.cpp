// Shared resources from the cloud disk: a converted document's pages announced to the
// room, a picture handed to the board, and audio or video played here by the player,
// shown on the board area, sent as the own screen stream and mixed into the own sound.
#include "classroom/DialogClassroom.h"

#include "ui_DialogClassroom.h"

#include "classroom/SharedMediaRules.h"
#include "classroom/ThreadVideoDisplay.h"
#include "classroom_tools/DialogDesktopSharing.h"
#include "core/LoginState.h"
#include "core/ReplyNotice.h"
#include "core/MediaAddress.h"

#include <QDebug>
#include <QMouseEvent>
#include <QSettings>

namespace {

int g_LoadingCheckMs = 10000;  // a start without a first position by then failed

const QString kLoading = QStringLiteral("加载中……");

bool isVideo(int type)
{
    return type == 8 || type == 9;
}

} // namespace

void DialogClassroom::setLoadingCheckMs(int ms)
{
    g_LoadingCheckMs = ms;
}

void DialogClassroom::connectSharing()
{
    stylePlayerBar();
    ui->SliderVPTime->setRange(0, 100);
    ui->SliderVPTime->setPageStep(0);
    ui->SliderVPTime->setValue(0);
    ui->SliderVPTime->installEventFilter(this);
    connect(this, &DialogClassroom::signal_play_progress, this, &DialogClassroom::slot_play_progress);
    connect(ui->PButtonVPPlayPause, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonVPPlayPause_clicked);
    connect(ui->PButtonCloseShareVA, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonCloseShareVA_clicked);
    connect(ui->PButtonShareDesktop, &QPushButton::clicked, this, &DialogClassroom::slot_PButtonShareDesktop_clicked);
    connect(&TShareDesktop, &QTimer::timeout, this, &DialogClassroom::slot_TShareDesktop_timeout);
    m_pDesktopSharing = std::make_unique<DialogDesktopSharing>();
    m_pDesktopSharing->hide();
}

bool DialogClassroom::isMediaShared() const
{
    return TShareDesktop.isActive() && m_pDesktopSharing->isHidden();
}

void DialogClassroom::stylePlayerBar()
{
    ui->WidgetVPOperate->setFixedHeight(70);
    ui->WidgetVPOperate->setAttribute(Qt::WA_StyledBackground);
    ui->WidgetVPOperate->setStyleSheet(
        "QWidget#WidgetVPOperate{background:rgba(50, 50, 50, 100);}"
        "QPushButton#PButtonVPPlayPause{border-image:url(:/res/record_play/播放.png);}"
        "QPushButton#PButtonVPPlayPause:checked{border-image:url(:/res/record_play/暂停.png);}"
        "QLabel#LabelVPTimeCurrent{color:white;font-size:18px;}"
        "QLabel#LabelVPStatus{color:rgb(255, 0, 0);font-size:18px;}"
        "QSlider#SliderVPTime{background:transparent;}"
        "QSlider#SliderVPTime::groove:horizontal{height:3px;background:white;}"
        "QSlider#SliderVPTime::sub-page:horizontal{background:rgb(32,170,231);}"
        "QSlider#SliderVPTime::add-page:horizontal{background:white;}"
        "QSlider#SliderVPTime::handle:horizontal{width:20px;margin:-9px 0;"
        "border-image:url(:/res/record_play/时间条颗粒.png);}");
}

void DialogClassroom::slot_cloud_share(int roomId, int uiId, QString startFileName, int fileNameCount)
{
    qDebug() << "DialogClassroom::slot_cloud_share:roomId=" << roomId << ",uiId=" << uiId
             << ",startFileName=" << startFileName << ",fileNameCount=" << fileNameCount;
    m_Statistics.countDocument();
    const QJsonObject message = SharedMediaRules::documentMessage(uiId, startFileName, fileNameCount, g_nUserId);
    emit signal_McuGraffiti(message);
    slot_sendMcuMsg(message);
}

void DialogClassroom::slot_cloud_share(int type, QString fdfs_path)
{
    qDebug() << "DialogClassroom::slot_cloud_share:type=" << type << ",fdfs_path=" << fdfs_path;
    if (fdfs_path.isEmpty() || g_nClassingUserId == -1)
        return;
    if (type == 5) {
        emit signal_CloudPicture(fdfs_path);
        return;
    }
    // The player takes a path of limited length; a longer one is refused before anything
    // changes, as it could never play.
    if (fdfs_path.toUtf8().size() > movie_deck::max_path_bytes) {
        qDebug() << "DialogClassroom::slot_cloud_share:path too long";
        ReplyNotice::showShared(QStringLiteral("文件地址过长，无法播放！"));
        return;
    }
    const QWidget *page = ui->SWidgetBoard->currentWidget();
    if (!startScreenStream("DialogClassroom::slot_cloud_share",
                           page == ui->SWBPageVideoPlayer || page == ui->SWBPageAudioPlayer))
        return;
    deletePlayer();
    if (!TShareDesktop.isActive())
        TShareDesktop.start(50);
    showPlayerBar(type);
    m_SharedType = type;
    m_SharedPath = fdfs_path;
    startPlayer(fdfs_path);
}

// An empty video layout, then the own screen stream; on a refused stream the media area
// comes back unless the player's page is up already. False when either was refused.
bool DialogClassroom::startScreenStream(const char *path, bool keepsPlayerPage)
{
    Rtlink *link = m_pRtlink;
    if (!link || link->set_video_mode(0, 0, nullptr) != 0) {
        qDebug() << path << ":set_video_mode refused";
        return false;
    }
    if (link->start_screen_share() == 0)
        return true;
    qDebug() << path << ":start_screen_share refused";
    if (!keepsPlayerPage) {
        RecoveryVideoBottom();
        ChangeTopMedia();
        SetWidgetMediaAllDisplay();
        SendVideoModeChange();
    }
    return false;
}

void DialogClassroom::showPlayerBar(int type)
{
    QWidget *page = isVideo(type) ? ui->SWBPageVideoPlayer : ui->SWBPageAudioPlayer;
    ui->SWidgetBoard->setCurrentWidget(page);
    ui->WidgetVPOperate->setFixedWidth(page->width());
    if (isVideo(type)) {
        ui->WidgetVideoPlayer->setPicture(QPixmap());
        m_pThreadVideoDisplay->setFrameSize(page->width(), page->height());
    }
    ui->LabelVPStatus->setText(kLoading);
    ui->SliderVPTime->setEnabled(false);
    ui->SliderVPTime->setMaximum(100);
    ui->SliderVPTime->setValue(0);
    ui->LabelVPTimeCurrent->setText(SharedMediaRules::timeText(0, 0));
    ui->WidgetVPOperate->move(0, height() - ui->WidgetBottom->height() - ui->WidgetVPOperate->height());
    ui->WidgetVPOperate->show();
    ui->WidgetVPOperate->raise();
    ui->PButtonShareDesktop->setEnabled(false);
    ui->PButtonCloseShareVA->show();
}

void DialogClassroom::startPlayer(const QString &path)
{
    // Every start has a number of its own, taken when the previous player's threads have
    // ended: its reports and its loading check name it, and a later start voids both.
    const quint64 number = ++m_PlayerNumber;
    QTimer::singleShot(g_LoadingCheckMs, this, [this, number] { slot_LabelVPStatusChange(number); });
    const int device = g_pSettings ? g_pSettings->value("device_test/audioOut_index", 0).toInt() : 0;
    m_pMovieDeck = movie_deck::create(path.toUtf8().constData(), this, device, MediaAddress::protocolsFor(path));
    if (!m_pMovieDeck) {
        qDebug() << "DialogClassroom::slot_cloud_share:movie_deck::create failed";
        ui->LabelVPStatus->setText(QStringLiteral("加载失败"));
        return;
    }
    ui->PButtonVPPlayPause->setChecked(true);
    m_pMovieDeck->start();
    m_Statistics.countMedia();
}

// No report of the player comes once delete returns; those still queued are dropped
// because no player or one of a later number is there.
void DialogClassroom::deletePlayer()
{
    delete m_pMovieDeck;
    m_pMovieDeck = nullptr;
}

void DialogClassroom::play_progress(unsigned current, unsigned total)
{
    emit signal_play_progress(current, total, m_PlayerNumber);
}

void DialogClassroom::video_data(unsigned char *rgb24, int width, int height)
{
    if (m_pThreadVideoDisplay)
        m_pThreadVideoDisplay->addFrame(rgb24, width, height);
}

void DialogClassroom::voice_energy(unsigned short level)
{
    Q_UNUSED(level)
}

void DialogClassroom::voice_data(const unsigned char *pcm, int samples, int channels, int rate)
{
    if (Rtlink *link = m_pRtlink)
        link->add_pcm(reinterpret_cast<const short *>(pcm), samples, channels, rate);
}

void DialogClassroom::slot_play_progress(uint current, uint total, quint64 player)
{
    if (!m_pMovieDeck || player != m_PlayerNumber)
        return;
    if (current < total) {
        ui->LabelVPStatus->clear();
        ui->SliderVPTime->setEnabled(true);
        ui->SliderVPTime->setValue(SharedMediaRules::sliderValue(ui->SliderVPTime->maximum(), current, total));
        ui->LabelVPTimeCurrent->setText(SharedMediaRules::timeText(current, total));
        return;
    }
    endPlayback(QStringLiteral("播放异常"));
}

void DialogClassroom::slot_LabelVPStatusChange(quint64 player)
{
    if (m_pMovieDeck && player == m_PlayerNumber && ui->LabelVPStatus->text() == kLoading)
        endPlayback(QStringLiteral("加载失败"));
}

// The player goes; the bar, the page and the screen stream stay for the play button.
// A start that never reported a position says why it ended.
void DialogClassroom::endPlayback(const QString &statusIfLoading)
{
    if (ui->LabelVPStatus->text() == kLoading)
        ui->LabelVPStatus->setText(statusIfLoading);
    deletePlayer();
    ui->SliderVPTime->setEnabled(false);
    ui->PButtonVPPlayPause->setChecked(false);
}

void DialogClassroom::slot_PButtonVPPlayPause_clicked(bool checked)
{
    qDebug() << "DialogClassroom::slot_PButtonVPPlayPause_clicked:checked=" << checked;
    if (m_pMovieDeck)
        m_pMovieDeck->pause(!checked);
    else if (checked)
        slot_cloud_share(m_SharedType, m_SharedPath);
}

void DialogClassroom::slot_PButtonCloseShareVA_clicked()
{
    qDebug() << "DialogClassroom::slot_PButtonCloseShareVA_clicked";
    ui->PButtonShareDesktop->setEnabled(true);
    ui->WidgetVPOperate->hide();
    ui->PButtonCloseShareVA->hide();
    deletePlayer();
    TShareDesktop.stop();
    if (Rtlink *link = m_pRtlink)
        link->stop_screen_share();
}

// A left release on the enabled slider moves the player there; the slider still gets
// the release.
void DialogClassroom::seekAt(const QMouseEvent *event)
{
    QSlider *slider = ui->SliderVPTime;
    if (event->button() != Qt::LeftButton || !m_pMovieDeck || !slider->isEnabled())
        return;
    const int value = SharedMediaRules::seekValue(event->pos().x(), slider->width(), slider->minimum(),
                                                  slider->maximum());
    qDebug() << "DialogClassroom::eventFilter:seek=" << value;
    slider->setValue(value);
    m_pMovieDeck->seek(value);
}
