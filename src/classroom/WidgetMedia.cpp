#include "classroom/WidgetMedia.h"

#include "ui_WidgetMedia.h"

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
