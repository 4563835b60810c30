/*
 * Records one voice message in a modal, frameless dialog. The constructor builds the form, picks
 * the file name and tries out the microphone. The first press creates the recorder and starts two
 * timers, one counting down the seconds and one changing the background picture. A second press or
 * the end of the countdown leads to endRecording(), which closes the file before it accepts the
 * dialog. Cancelling rejects at once and leaves the recorder to the destructor.
 */
#include "VoiceChatDlg.h"

#include "chat/ChatUploadFiles.h"
#include "core/FilterDrag.h"
#include "voicenote.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char *const bigButtonStyle = "QPushButton{color:#ffffff; padding-bottom:20px; border-image: url(%1);}";

QLabel *infoLabel(const QString &name, const QString &text, const QString &style, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

QPushButton *bigButton(const QString &name, const QString &text, const QString &picture, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setFixedSize(116, 116);
    button->setAutoDefault(false);
    button->setStyleSheet(QString::fromLatin1(bigButtonStyle).arg(picture));
    return button;
}

} // namespace

VoiceChatDlg::VoiceChatDlg(QWidget *parent)
    : QDialog(parent)
{
    // Comes first, because the lines below and showNoMicrophone() use the labels and buttons it
    // makes.
    buildForm();
    m_labelDuration->setText(QString::number(maxSeconds));
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // A frameless window has no title bar, so the filter is put on the strip at the top of the
    // form. The name must match the one set in buildForm(), as the result of findChild() is used
    // unchecked.
    findChild<QWidget *>(QStringLiteral("widgetTop"))->installEventFilter(new FilterDrag(this));

    // Named to the millisecond and never twice: the file server keeps one file per name.
    m_filePath = ChatUploadFiles::voicePath();
    // The real recording starts with the first press; this only asks for a microphone.
    libvoicenote_record *probe = libvoicenote_record::create(m_filePath.toUtf8().constData(), 0);
    // The trial recorder is deleted at once, so it isn't still holding the file when the press
    // creates another for the same path. m_recorder stays null until then.
    if (probe)
        delete probe;
    else
        showNoMicrophone();

    // The second picture is listed twice so that the looping index swings 1, 2, 3, 2, 1 instead of
    // jumping from 3 back to 1.
    m_powerPictures << QStringLiteral(":/res/home_page/chat/voice_background1.png")
                    << QStringLiteral(":/res/home_page/chat/voice_background2.png")
                    << QStringLiteral(":/res/home_page/chat/voice_background3.png")
                    << QStringLiteral(":/res/home_page/chat/voice_background2.png");
}

// After a normal end m_recorder is already null, and deleting null does nothing.
VoiceChatDlg::~VoiceChatDlg()
{
    // A rejected recording ends here; its partial file stays.
    delete m_recorder;
}

void VoiceChatDlg::buildForm()
{
    setObjectName(QStringLiteral("VoiceChatDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    setFixedSize(310, 428);
    m_labelVoicePower = infoLabel(QStringLiteral("m_labelVoicePower"), QString(),
                                  QStringLiteral("QWidget\n{\nborder-image: url(:/res/home_page/chat/voice_background.png);\n}"),
                                  this);
    m_labelVoicePower->setGeometry(0, 0, 310, 428);
    // The background isn't in the layout and covers the whole form, so it has to lie below the
    // other widgets or it would hide them.
    m_labelVoicePower->lower();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 20);
    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widgetTop"));
    top->setFixedHeight(41);
    top->setStyleSheet(QStringLiteral("background:transparent;"));
    auto *topLayout = new QHBoxLayout(top);
    topLayout->setContentsMargins(20, 0, 12, 0);
    auto *icon = infoLabel(QStringLiteral("labelIcon"), QString(),
                           QStringLiteral("border-image: url(:/res/home_page/时间_03.png);"), top);
    icon->setFixedSize(20, 20);
    topLayout->addWidget(icon);
    const QString plain = QStringLiteral("font-family:\"黑体\"; font-size:14px; color:#ffffff;");
    topLayout->addWidget(infoLabel(QStringLiteral("labelInfo1"), QStringLiteral("还剩："), plain, top));
    m_labelDuration = infoLabel(QStringLiteral("labelDuration"), QString(),
                                QStringLiteral("font-family:\"黑体\"; font-size:14px; color:rgb(70, 180, 255);"), top);
    topLayout->addWidget(m_labelDuration);
    topLayout->addWidget(infoLabel(QStringLiteral("labelinfo2"), QStringLiteral("秒"), plain, top));
    topLayout->addStretch();
    auto *close = new QPushButton(QStringLiteral("×"), top);
    close->setObjectName(QStringLiteral("pushButtonClose"));
    close->setFixedSize(16, 16);
    // Push buttons in a QDialog are auto-default, so without this the Enter key could press one of
    // them.
    close->setAutoDefault(false);
    close->setStyleSheet(QStringLiteral("color:#ffffff; border:none; background:transparent;"));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    topLayout->addWidget(close);
    layout->addWidget(top);
    layout->addStretch();
    layout->addWidget(buildButtons());
    // The 300 in this text is written out; it has to be changed together with maxSeconds.
    m_statusPrompt = infoLabel(QStringLiteral("StatusPrompt"), QStringLiteral("最多300秒自动发送"),
                               QStringLiteral("font-family:\"黑体\"; font-size:14px; color:#FF0000;"), this);
    layout->addWidget(m_statusPrompt, 0, Qt::AlignHCenter);
}

QWidget *VoiceChatDlg::buildButtons()
{
    auto *row = new QWidget(this);
    auto *rowLayout = new QHBoxLayout(row);
    m_pushButtonVoice = bigButton(QStringLiteral("pushButtonVoice"), QStringLiteral("开始\n语音"),
                                  QStringLiteral(":/res/home_page/chat/send_voice.png"), row);
    // The code never reads the checked state; m_recording is what tells a second press from the
    // first.
    m_pushButtonVoice->setCheckable(true);
    // No form connects by name here, so the press is connected by hand.
    connect(m_pushButtonVoice, &QPushButton::clicked, this, &VoiceChatDlg::on_pushButtonVoice_clicked);
    auto *cancel = bigButton(QStringLiteral("pushButtonCancel"), QStringLiteral("取消\n发送"),
                             QStringLiteral(":/res/home_page/chat/cancel_voice.png"), row);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    rowLayout->addWidget(m_pushButtonVoice);
    rowLayout->addWidget(cancel);
    return row;
}

void VoiceChatDlg::showNoMicrophone()
{
    // These names must match the object names given in buildForm(): findChild() returns null for
    // an unknown name, and hide() would be called on it. The close button isn't listed, so the
    // dialog can still be left.
    for (const char *name : {"pushButtonVoice", "pushButtonCancel", "labelInfo1", "labelinfo2", "labelDuration", "labelIcon"})
        findChild<QWidget *>(QString::fromLatin1(name))->hide();
    m_statusPrompt->setText(QStringLiteral("没有检查到麦克风"));
    m_labelVoicePower->setStyleSheet(QStringLiteral("border-image: url(:/res/home_page/chat/no_microphone.png);"));
}

int VoiceChatDlg::duration() const
{
    // With 288 seconds remaining this gives 12. A recording ended before the first tick gives 0,
    // which is raised to 1.
    const int seconds = maxSeconds - m_remaining;
    return seconds > 0 ? seconds : 1;
}

void VoiceChatDlg::on_pushButtonVoice_clicked()
{
    // The second press ends the recording, and the dialog with it; there is no way to pause.
    if (m_recording) {
        endRecording();
        return;
    }
    m_recorder = libvoicenote_record::create(m_filePath.toUtf8().constData(), 0);
    // On failure nothing has changed yet, so the button keeps its first meaning and can be pressed
    // again.
    if (!m_recorder)
        return;
    m_recording = true;
    m_clock = new QTimer(this);
    connect(m_clock, &QTimer::timeout, this, &VoiceChatDlg::timerClock_timeout);
    // The first tick comes after a full second, so duration() counts completed seconds only.
    m_clock->start(1000);
    m_animationIndex = 0;
    // Shown directly, because the animation's first timeout is half a second away.
    showPower(0);
    // The timer is a member that outlives a single start; the unique connection keeps the index
    // from moving twice per tick if this is reached again.
    connect(&m_animation, &QTimer::timeout, this, &VoiceChatDlg::timer_timeout, Qt::UniqueConnection);
    m_animation.start(500);
    m_pushButtonVoice->setText(QStringLiteral("发送\n语音"));
    m_pushButtonVoice->setStyleSheet(
        QStringLiteral("padding-bottom:20px; border-image: url(:/res/home_page/chat/start_voice.png);"));
}

void VoiceChatDlg::timerClock_timeout()
{
    --m_remaining;
    m_labelDuration->setText(QString::number(m_remaining));
    // Starting from 300, the 300th tick brings this to 0 and ends the recording just as a second
    // press would.
    if (m_remaining <= 0) {
        // Stopped first, so no later tick can count below zero or end the recording a second time.
        if (m_clock)
            m_clock->stop();
        endRecording();
    }
}

void VoiceChatDlg::timer_timeout()
{
    // Wraps from 3 to 0, so at 500 ms per picture one round of four takes two seconds.
    m_animationIndex = (m_animationIndex + 1) % m_powerPictures.size();
    showPower(m_animationIndex);
}

void VoiceChatDlg::showPower(int index)
{
    m_labelVoicePower->setStyleSheet(QStringLiteral("border-image: url(") + m_powerPictures.at(index) + ")");
}

void VoiceChatDlg::endRecording()
{
    // Deleting the recorder finishes the file.
    delete m_recorder;
    // Without this the destructor would delete the same recorder again.
    m_recorder = nullptr;
    m_animation.stop();
    // Comes last, so the file is finished by the time exec() returns to the opener and filePath()
    // is read.
    accept();
}
