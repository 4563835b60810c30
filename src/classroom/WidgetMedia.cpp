#include "classroom/WidgetMedia.h"

#include "ui_WidgetMedia.h"

#include <QTimer>

namespace {

constexpr int kHandUpMs = 10000;

} // namespace

WidgetMedia::WidgetMedia(QWidget *parent)
    : QWidget(parent)
    , m_Ui(std::make_unique<Ui::WidgetMedia>())
{
    m_Ui->setupUi(this);
    setName(QString());
    for (QWidget *hidden : std::initializer_list<QWidget *>{m_Ui->LabelHandUp, m_Ui->LabelTrophy,
                            m_Ui->LabelTrophyNumber, m_Ui->WidgetBottom,
                            m_Ui->PButtonCloseVideo, m_Ui->PButtonCloseAudio,
                            m_Ui->PButtonAuthorize, m_Ui->PButtonTrophy})
        hidden->hide();
    m_Ui->LabelName->setStyleSheet("padding-left: 6px; padding-right: 6px; color: rgb(255, 255, 255);"
                                   "background: rgba(100, 100, 100, 100); margin: 0px;");
    m_Ui->WidgetBottom->setStyleSheet("QWidget#WidgetBottom\n{\nbackground-color: rgba(0, 0, 0, 0.6);\n}");
}

WidgetMedia::~WidgetMedia() = default;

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
    m_UserId = -1;
    m_MediaType = -1;
    setName(QString());
    setVideoFrame(QPixmap());
}

void WidgetMedia::showHandUp()
{
    if (!m_Ui->LabelHandUp->isHidden())
        return;
    m_Ui->LabelHandUp->show();
    QTimer::singleShot(kHandUpMs, m_Ui->LabelHandUp, &QWidget::hide);
}

void WidgetMedia::setAuthorizeChecked(bool bl)
{
    m_Ui->PButtonAuthorize->setChecked(bl);
    m_Ui->PButtonAuthorize->setToolTip(bl ? QStringLiteral("关闭授权") : QStringLiteral("打开授权"));
}

void WidgetMedia::setAudioState(int state)
{
    QPushButton *audio = m_Ui->PButtonCloseAudio;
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
