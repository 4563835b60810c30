/*
 * Shows one participant's picture, name, hand-up animation, trophy badge and control buttons.
 * State comes in through the setters, while clicks go out as signals carrying m_UserId, so the
 * owner decides and then reports back through setters such as setVideoChecked. Two timers drive
 * the temporary labels: a repeating one steps the hand-up pictures until a separate single shot
 * ends them, and a restartable one hides the trophy. Style sheets supply the button pictures for
 * each state, so changing a state is enough to change the look.
 */
#include "classroom/WidgetMedia.h"

#include "ui_WidgetMedia.h"

#include "core/OutsideText.h"

namespace {

constexpr int kHandUpFrameMs = 500;
constexpr int kHandUpMs = 10000;
constexpr int kTrophyMs = 10000;
constexpr int kHandUpFrames = 4;

// Builds the style rules of one button, leaving out the states whose picture is empty. The order
// matters: the rules are equally specific, so the later one wins, and a button that is both
// checked and disabled shows its disabled picture.
QString picture(const QString &name, const QString &file, const QString &checked = QString(),
                const QString &disabled = QString())
{
    QString style = QStringLiteral("QPushButton#%1{border-image:url(%2);}").arg(name, file);
    if (!checked.isEmpty())
        style += QStringLiteral("QPushButton#%1:checked{border-image:url(%2);}").arg(name, checked);
    if (!disabled.isEmpty())
        style += QStringLiteral("QPushButton#%1:disabled{border-image:url(%2);}").arg(name, disabled);
    return style;
}

} // namespace

WidgetMedia::WidgetMedia(QWidget *parent)
    : QWidget(parent)
    , m_Ui(std::make_unique<Ui::WidgetMedia>())
{
    m_Ui->setupUi(this);
    OutsideText::plainLabels(this);
    connect(m_Ui->PButtonCloseVideo, &QPushButton::clicked, this, &WidgetMedia::slot_PButtonCloseVideo_clicked);
    connect(m_Ui->PButtonAuthorize, &QPushButton::clicked, this, &WidgetMedia::slot_PButtonAuthorize_clicked);
    connect(m_Ui->PButtonCloseAudio, &QPushButton::clicked, this, &WidgetMedia::slot_PButtonCloseAudio_clicked);
    connect(m_Ui->PButtonTrophy, &QPushButton::clicked, this, &WidgetMedia::slot_PButtonTrophy_clicked);
    connect(m_Ui->PButtonCloseAllVideo, &QPushButton::clicked, this, &WidgetMedia::slot_PButtonCloseAllVideo_clicked);
    connect(m_Ui->PButtonCloseAllAudio, &QPushButton::clicked, this, &WidgetMedia::slot_PButtonCloseAllAudio_clicked);
    setName(QString());
    // The tile starts bare, and setButtonMode later brings up the bar and its buttons. LabelHandUp
    // has to start hidden because showHandUp takes a label that is not hidden as an animation
    // already running.
    for (QWidget *hidden : std::initializer_list<QWidget *>{m_Ui->LabelHandUp, m_Ui->LabelTrophy,
                            m_Ui->LabelTrophyNumber, m_Ui->WidgetBottom,
                            m_Ui->PButtonCloseVideo, m_Ui->PButtonCloseAudio,
                            m_Ui->PButtonAuthorize, m_Ui->PButtonTrophy})
        hidden->hide();
    // File names count from 1 and list positions from 0, so HandUp1.png is frame 0 and HandUp4.png
    // is frame 3.
    for (int frame = 1; frame <= kHandUpFrames; ++frame)
        m_HandUpPictures << QStringLiteral(":/res/classroom/chat/HandUp%1.png").arg(frame);
    m_TimerTrophy.setTimerType(Qt::PreciseTimer);  // the badge shows its full ten seconds
    connect(&m_TimerTrophy, &QTimer::timeout, this, &WidgetMedia::slot_TimerTrophy_timeout);
    applyStyle();
}

WidgetMedia::~WidgetMedia() = default;

void WidgetMedia::applyStyle()
{
    // A member's nickname is shown as typed, never read as markup.
    m_Ui->LabelName->setTextFormat(Qt::PlainText);
    m_Ui->LabelName->setStyleSheet("padding-left: 6px; padding-right: 6px; color: rgb(255, 255, 255);"
                                   "background: rgba(100, 100, 100, 100); margin: 0px;");
    // This picture is replaced by setHandUpFrame as soon as showHandUp runs.
    m_Ui->LabelHandUp->setStyleSheet("border-image: url(:/res/classroom/举手中.gif)");
    m_Ui->LabelTrophy->setStyleSheet("border-image: url(:/res/classroom/奖杯.png)");
    m_Ui->LabelTrophyNumber->setStyleSheet("color: rgb(255, 0, 0);");
    m_Ui->WidgetBottom->setStyleSheet("QWidget#WidgetBottom\n{\nbackground-color: rgba(0, 0, 0, 0.6);\n}");
    // The buttons' pictures sit on the tile, so the bar's own sheet can change alone.
    setStyleSheet(picture("PButtonCloseAllVideo", ":/res/classroom/小视频区全体下台.png")
        + picture("PButtonCloseAllAudio", ":/res/classroom/小视频区全体静音.png")
        + picture("PButtonCloseVideo", ":/res/classroom/无摄像.png", ":/res/classroom/AllClose.png")
        + picture("PButtonCloseAudio", ":/res/classroom/未开启麦克风.png", ":/res/classroom/allMute.png",
                  ":/res/widget_user/麦克风损坏.png")
        + picture("PButtonAuthorize", ":/res/classroom/authorize_disable.png", ":/res/classroom/authorize.png",
                  ":/res/classroom/未授权.png")
        + picture("PButtonTrophy", ":/res/classroom/奖杯.png"));
    m_Ui->PButtonTrophy->setToolTip(QStringLiteral("奖杯"));
}

void WidgetMedia::setVideoFrame(const QPixmap &picture)
{
    m_Ui->LPixmapVideo->setPicture(picture);
}

void WidgetMedia::setName(const QString &name)
{
    m_Ui->LabelName->setText(name);
    m_Ui->LabelName->setVisible(!name.isEmpty());
}

QString WidgetMedia::name() const
{
    return m_Ui->LabelName->text();
}

void WidgetMedia::vacate()
{
    // Both ids are reset because isVacant asks for -1 in each of them.
    m_UserId = -1;
    m_MediaType = -1;
    setName(QString());
    setVideoFrame(QPixmap());
}

void WidgetMedia::showHandUp()
{
    // isHidden looks at the label's own flag and not at whether it is on screen, so the test also
    // holds while the tile's window is not shown. It also keeps a second single shot from being
    // started, which would cut a later animation short.
    if (!m_Ui->LabelHandUp->isHidden())
        return;
    m_Ui->LabelHandUp->show();
    m_HandUpFrame = 0;
    setHandUpFrame(0);
    // A doubled connection would step two pictures per tick; the unique connection rules that out,
    // and HandUpHide removes it again.
    connect(&m_TimerHandUp, &QTimer::timeout, this, &WidgetMedia::timer_timeout, Qt::UniqueConnection);
    if (!m_TimerHandUp.isActive())
        m_TimerHandUp.start(kHandUpFrameMs);
    // Four pictures of 500 ms make a round of 2 s, so about five rounds fit into the 10 s. With
    // this tile as the receiver, the shot is dropped if the tile is destroyed first.
    QTimer::singleShot(kHandUpMs, Qt::PreciseTimer, this, &WidgetMedia::HandUpHide);
}

void WidgetMedia::timer_timeout()
{
    // Steps 0, 1, 2, 3 and back to 0.
    m_HandUpFrame = (m_HandUpFrame + 1) % kHandUpFrames;
    setHandUpFrame(m_HandUpFrame);
}

void WidgetMedia::HandUpHide()
{
    if (m_TimerHandUp.isActive())
        m_TimerHandUp.stop();
    // The label must be hidden at the end of this method, or showHandUp would ignore every later
    // call.
    disconnect(&m_TimerHandUp, &QTimer::timeout, this, &WidgetMedia::timer_timeout);
    m_HandUpFrame = 0;
    m_Ui->LabelHandUp->hide();
}

void WidgetMedia::setHandUpFrame(int index)
{
    // value() gives an empty string for an index outside the list, where operator[] would assert
    // or read past the end.
    m_Ui->LabelHandUp->setStyleSheet("border-image: url(" + m_HandUpPictures.value(index) + ")");
}

void WidgetMedia::showTrophy(int count)
{
    // Starting over extends the badge: a second trophy 6 s after the first keeps it up until 16 s,
    // with the newer count.
    if (m_TimerTrophy.isActive())
        m_TimerTrophy.stop();
    m_TimerTrophy.setSingleShot(true);
    m_TimerTrophy.start(kTrophyMs);
    m_Ui->LabelTrophyNumber->setText(QString::number(count));
    m_Ui->LabelTrophyNumber->show();
    m_Ui->LabelTrophy->show();
}

void WidgetMedia::slot_TimerTrophy_timeout()
{
    m_Ui->LabelTrophyNumber->hide();
    m_Ui->LabelTrophy->hide();
}

void WidgetMedia::setAuthorizeChecked(bool bl)
{
    // setChecked does not emit clicked, so reporting a state here cannot send a new request to the
    // window.
    m_Ui->PButtonAuthorize->setChecked(bl);
    m_Ui->PButtonAuthorize->setToolTip(bl ? QStringLiteral("关闭授权") : QStringLiteral("打开授权"));
}

void WidgetMedia::setAudioState(int state)
{
    QPushButton *audio = m_Ui->PButtonCloseAudio;
    // The broken state only disables the button. Its check mark and tool tip stay as they were
    // until a later 0 or 1 enables it and sets both.
    if (state == 2) {
        audio->setEnabled(false);
        return;
    }
    if (state != 0 && state != 1)
        return;
    audio->setEnabled(true);
    audio->setChecked(state == 1);
    audio->setToolTip(state == 1 ? QStringLiteral("关闭麦克风") : QStringLiteral("打开麦克风"));
}

void WidgetMedia::setVideoChecked(bool bl)
{
    m_Ui->PButtonCloseVideo->setChecked(bl);
}

void WidgetMedia::setButtonMode(bool isClassingUser, bool viewerIsStaff, int scene)
{
    m_Ui->WidgetBottom->show();
    // For a viewer who is not staff only the microphone button is shown, on a transparent bar. The
    // camera, trophy and authorize buttons are not touched here and keep the visibility they had,
    // which is hidden from construction on.
    if (!viewerIsStaff) {
        m_Ui->PButtonCloseAudio->show();
        m_Ui->PButtonCloseAllVideo->hide();
        m_Ui->PButtonCloseAllAudio->hide();
        m_Ui->WidgetBottom->setStyleSheet("background-color: rgba(0, 0, 0, 0.0);");
        return;
    }
    // Staff see one of two sets: the two buttons for the whole class on the tile of the classing
    // user, or the buttons for a single member on the other tiles.
    m_Ui->PButtonCloseAllVideo->setVisible(isClassingUser);
    m_Ui->PButtonCloseAllAudio->setVisible(isClassingUser);
    m_Ui->PButtonCloseVideo->setVisible(!isClassingUser);
    m_Ui->PButtonCloseAudio->setVisible(!isClassingUser);
    m_Ui->PButtonTrophy->setVisible(!isClassingUser);
    // Authorizing is offered in scene 1 alone, so this has to be called again when the scene
    // changes.
    m_Ui->PButtonAuthorize->setVisible(!isClassingUser && scene == 1);
}

// The three checkable buttons ask for a state and go back until the window reports it.
void WidgetMedia::slot_PButtonCloseVideo_clicked(bool checked)
{
    // Qt has already flipped the button when clicked arrives, so `checked` is the wanted state. A
    // click on an unchecked button comes with true: the button goes back to unchecked and the
    // signal carries true.
    m_Ui->PButtonCloseVideo->setChecked(!checked);
    emit signal_PButtonCloseVideo_clicked(m_UserId, checked);
}

void WidgetMedia::slot_PButtonAuthorize_clicked(bool checked)
{
    m_Ui->PButtonAuthorize->setChecked(!checked);
    emit signal_PButtonAuthorize_clicked(m_UserId, checked);
}

void WidgetMedia::slot_PButtonCloseAudio_clicked(bool checked)
{
    m_Ui->PButtonCloseAudio->setChecked(!checked);
    emit signal_PButtonCloseAudio_clicked(m_UserId, checked);
}

void WidgetMedia::slot_PButtonTrophy_clicked(bool)
{
    // A trophy is an event and not a state, so there is nothing to put back.
    emit signal_PButtonTrophy_clicked(m_UserId);
}

void WidgetMedia::slot_PButtonCloseAllVideo_clicked(bool)
{
    emit signal_PButtonCloseAllVideo_clicked();
}

void WidgetMedia::slot_PButtonCloseAllAudio_clicked(bool)
{
    emit signal_PButtonCloseAllAudio_clicked();
}

void WidgetMedia::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Tiles flagged m_IsTopMedia stay silent; for the others the signal passes the tile itself, so
    // one slot can serve several tiles.
    if (!m_IsTopMedia)
        emit signal_mouseDoubleClick(this);
    QWidget::mouseDoubleClickEvent(event);
}

void WidgetMedia::resizeEvent(QResizeEvent *event)
{
    // The old picture is cleared on a resize, and the tile stays without one until the next
    // setVideoFrame.
    m_Ui->LPixmapVideo->setPicture(QPixmap());
    QWidget::resizeEvent(event);
}
