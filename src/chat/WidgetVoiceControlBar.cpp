/*
 * Plays one voice message from a local file. setVoiceMessage() finds the file or starts a download
 * that fills m_filePath later, and a press does nothing until that path is set. The first press
 * creates the player, and toggle() then acts on the player's state. g_strPlayingVoiceUuid is
 * shared between bars and names the voice started last; a bar that finds another uuid there forces
 * a stop, which leaves as signal_play_stop(), before it plays.
 */
#include "WidgetVoiceControlBar.h"

#include "chat/ChatFilePath.h"
#include "core/ChatClient.h"
#include "core/DownloadZt.h"
#include "core/LoginState.h"

#include <QDebug>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The picture shows what the next press does: play while stopped or paused, pause while the voice
// is running.
const QString playPicture = QStringLiteral("QPushButton{border-image: url(:/res/home_page/voice_play.png);};");
const QString pausePicture = QStringLiteral("QPushButton{border-image: url(:/res/home_page/voice_pause.png);};");

QString sliderStyle(const QString &handleColour)
{
    return QStringLiteral("QSlider::groove:horizontal{height:6px; background:transparent;}"
                          "QSlider::handle:horizontal{width:12px; border-radius:6px; margin:-3px 0; background:%1;}"
                          "QSlider::sub-page:horizontal{background:rgb(45,157,255); border-radius:3px;}"
                          "QSlider::add-page:horizontal{background:rgb(181,233,255); border-radius:3px;}")
        .arg(handleColour);
}

} // namespace

// The values follow the order of the fields of Look, so a field added in the middle shifts the
// ones after it.
WidgetVoiceControlBar::WidgetVoiceControlBar(QWidget *parent)
    : WidgetVoiceControlBar({QSize(249, 62), 62, 150, QStringLiteral("border-image: url(:/res/home_page/voice_play.png);"),
                             playPicture, QStringLiteral("#FFA300"), QStringLiteral("rgb(102, 102, 102)"), true},
                            parent)
{
}

WidgetVoiceControlBar::WidgetVoiceControlBar(const Look &look, QWidget *parent)
    : QWidget(parent), m_look(look)
{
    buildForm();
}

WidgetVoiceControlBar::~WidgetVoiceControlBar()
{
    // The player is created without a parent, so Qt does not delete it with the bar. It may be
    // null here, which delete accepts.
    delete m_player;
}

void WidgetVoiceControlBar::buildForm()
{
    setWindowTitle(QStringLiteral("Form"));
    resize(m_look.formSize);
    setMaximumWidth(250);
    auto *layout = new QHBoxLayout(this);
    layout->setObjectName(QStringLiteral("horizontalLayout"));
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);

    m_pushButtonPlayControl = new QPushButton(this);
    m_pushButtonPlayControl->setObjectName(QStringLiteral("pushButtonPlayControl"));
    m_pushButtonPlayControl->setFixedSize(19, 19);
    m_pushButtonPlayControl->setStyleSheet(m_look.startPicture);
    connect(m_pushButtonPlayControl, &QPushButton::clicked, this, &WidgetVoiceControlBar::on_pushButtonPlayControl_clicked);

    auto *sliderBox = new QWidget(this);
    sliderBox->setObjectName(QStringLiteral("widgetSlider"));
    sliderBox->setMinimumSize(150, m_look.sliderMinimumHeight);
    // With a maximum of 150, equal to the minimum width, the box is fixed; QWIDGETSIZE_MAX lets it
    // grow with the bar while the slider inside stays 150 wide.
    sliderBox->setMaximumWidth(m_look.sliderMaximumWidth);
    auto *sliderLayout = new QVBoxLayout(sliderBox);
    sliderLayout->setSpacing(0);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    // Nothing is connected to the slider: it only shows how far the voice has played.
    m_horizontalSlider = new QSlider(Qt::Horizontal, sliderBox);
    m_horizontalSlider->setObjectName(QStringLiteral("horizontalSlider"));
    m_horizontalSlider->setFixedSize(150, 12);
    m_horizontalSlider->setRange(0, 99);
    m_horizontalSlider->setPageStep(10);
    m_horizontalSlider->setStyleSheet(sliderStyle(m_look.handleColour));
    sliderLayout->addWidget(m_horizontalSlider);

    m_labelDuration = new QLabel(QStringLiteral("13'22\""), this);
    m_labelDuration->setObjectName(QStringLiteral("labelDuration"));
    m_labelDuration->setStyleSheet(QStringLiteral("font-family:\"黑体\"; font-size:10pt; color:%1;").arg(m_look.durationColour));
    m_labelReadFlag = new QLabel(this);
    m_labelReadFlag->setObjectName(QStringLiteral("labelReadFlag"));
    m_labelReadFlag->setFixedSize(8, 8);
    m_labelReadFlag->setStyleSheet(QStringLiteral("background-color: rgba(255, 0, 0, 1);\nborder-radius:4px;\n"));

    layout->addWidget(m_pushButtonPlayControl);
    layout->addWidget(sliderBox);
    layout->addWidget(m_labelDuration);
    layout->addWidget(m_labelReadFlag);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
}

void WidgetVoiceControlBar::setVoiceMessage(QJsonObject message, bool read, QString uuid)
{
    // Kept because toggle() needs the room and sender ids again when it marks the message as read.
    m_message = message;
    m_uuid = uuid;
    const int roomId = ChatFilePath::positiveId(message.value(QStringLiteral("roomId")));
    const int senderId = ChatFilePath::positiveId(message.value(QStringLiteral("sendUserId")));
    // A message naming no safe file stays unplayable.
    const QString path = ChatFilePath::prepare(roomId, senderId, message.value(QStringLiteral("content")).toString());
    // A file already on disk is playable at once. Otherwise m_filePath stays empty until
    // slot_dz_DownloadComplete() sets it.
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        m_filePath = path;
    } else if (!path.isEmpty()) {
        auto *download = new DownloadZt(static_cast<unsigned>(roomId), static_cast<unsigned>(senderId), path, this);
        connect(download, &DownloadZt::signal_DownloadComplete, this, &WidgetVoiceControlBar::slot_dz_DownloadComplete);
    }
    // The length is expected as a JSON string: a JSON number, a missing value or text that is no
    // number gives 0, and a negative length is raised to 0.
    const int seconds = qMax(0, message.value(QStringLiteral("voiceSeconds")).toString().toInt());
    // 125 seconds give 125 / 60 = 2 and 125 % 60 = 5, shown as 2'5" without a leading zero.
    m_labelDuration->setText(QStringLiteral("%1'%2\"").arg(seconds / 60).arg(seconds % 60));
    if (read)
        m_labelReadFlag->hide();
}

void WidgetVoiceControlBar::slot_dz_DownloadComplete(DownloadZt *dz, bool bl)
{
    // A failed download leaves the path empty, so presses keep doing nothing.
    if (bl && dz)
        m_filePath = dz->m_DownloadFileName;
}

void WidgetVoiceControlBar::on_pushButtonPlayControl_clicked()
{
    // There is no player before the first press, nor after a voice has run to its end.
    if (!m_player) {
        if (m_filePath.isEmpty())
            return;
        m_player = new VoiceSCPlayer(m_filePath);
        listenToPlayer();
        // Connected once for each player and left alone by StopVoice(), unlike the two signals in
        // listenToPlayer(). It must stand before stopOtherVoice(), whose forced stop is reported
        // through this signal.
        connect(m_player, &VoiceSCPlayer::signal_force_stop, this, &WidgetVoiceControlBar::slot_force_stop);
        stopOtherVoice();
    } else if (!g_strPlayingVoiceUuid.isEmpty() && g_strPlayingVoiceUuid != m_uuid) {
        // The player is left from an earlier press, and another voice was started since.
        m_player->forceStop();
        // A stop of this bar cut these.
        listenToPlayer();
    }
    toggle();
}

void WidgetVoiceControlBar::listenToPlayer()
{
    // Qt::UniqueConnection lets this run on a player that is still connected without the slots
    // being called twice for one signal.
    connect(m_player, &VoiceSCPlayer::signal_progress, this, &WidgetVoiceControlBar::slot_progress, Qt::UniqueConnection);
    connect(m_player, &VoiceSCPlayer::signal_play_finished, this, &WidgetVoiceControlBar::slot_play_finished,
            Qt::UniqueConnection);
}

void WidgetVoiceControlBar::stopOtherVoice()
{
    // An empty uuid means no voice was started yet, and the bar's own uuid means there is no other
    // voice to stop.
    if (m_player && !m_filePath.isEmpty() && !g_strPlayingVoiceUuid.isEmpty() && g_strPlayingVoiceUuid != m_uuid)
        m_player->forceStop();
}

void WidgetVoiceControlBar::toggle()
{
    if (!m_player)
        return;
    switch (m_player->state()) {
    case PLAY_PLAYING:
        setPicture(playPicture);
        m_player->pause();
        break;
    case PLAY_PAUSED:
        setPicture(pausePicture);
        m_player->resume();
        break;
    case PLAY_STOPPED:
        // The red dot is also the unread state. Nothing here shows it again once hidden, so the
        // flag is sent on the first play and not on replays.
        if (!m_labelReadFlag->isHidden()) {
            ChatClient::instance()->setMessageFlag(
                static_cast<unsigned>(ChatFilePath::positiveId(m_message.value(QStringLiteral("roomId")))),
                ChatFilePath::positiveId(m_message.value(QStringLiteral("sendUserId"))), m_uuid, true);
            m_labelReadFlag->hide();
        }
        // A finished voice leaves the slider where its last progress put it, so a new start has to
        // reset it.
        m_horizontalSlider->setValue(0);
        setPicture(pausePicture);
        m_player->play();
        // Set only on a start from the stopped state, and compared by the other bars when they are
        // pressed.
        g_strPlayingVoiceUuid = m_uuid;
        break;
    }
}

void WidgetVoiceControlBar::StopVoice()
{
    if (m_look.tellsStops)
        qDebug() << "WidgetVoiceControlBar::StopVoice() begins" << m_uuid;
    // Without a player nothing was started, so slider and picture need no reset.
    if (m_player) {
        m_player->stop();
        m_horizontalSlider->setValue(0);
        setPicture(m_look.stoppedPicture);
        // Keeps progress that still arrives after the stop from moving the slider away from 0.
        disconnect(m_player, &VoiceSCPlayer::signal_progress, this, &WidgetVoiceControlBar::slot_progress);
        disconnect(m_player, &VoiceSCPlayer::signal_play_finished, this, &WidgetVoiceControlBar::slot_play_finished);
    }
    if (m_look.tellsStops)
        qDebug() << "WidgetVoiceControlBar::StopVoice() ends" << m_uuid;
}

void WidgetVoiceControlBar::slot_progress(int curr, int total)
{
    // A total of 0 would divide by zero. The product is made in 64 bits because curr * 99 can
    // exceed an int; with curr 30 and total 60 it is 2970 / 60 = 49, about the middle of 0 to 99.
    if (total > 0)
        m_horizontalSlider->setValue(static_cast<int>(qint64(curr) * m_horizontalSlider->maximum() / total));
}

void WidgetVoiceControlBar::slot_play_finished()
{
    delete m_player;
    // Null makes the next press build a new player for the same file.
    m_player = nullptr;
    setPicture(playPicture);
}

void WidgetVoiceControlBar::slot_force_stop(PLAY_STATE)
{
    // The state is not passed on; the receiver only learns that a stop is wanted.
    emit signal_play_stop();
}

void WidgetVoiceControlBar::setPicture(const QString &style)
{
    m_pushButtonPlayControl->setStyleSheet(style);
}
