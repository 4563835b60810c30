#include "WidgetCourseLeft.h"
#include "ui_WidgetCourseLeft.h"

#include "chat/StoredPicture.h"
#include "social/UnreadBadge.h"

#include <QMouseEvent>

WidgetCourseLeft::WidgetCourseLeft(bool isCheckable, int courseId, const QString &posterPath,
                                   const QString &courseName, const QString &teacherName, int unread,
                                   const QDateTime &lastTime, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui::WidgetCourseLeft>()), m_poster(new StoredPicture(this)),
      m_nCourseId(courseId), m_nUnread(unread)
{
    ui->setupUi(this);
    ui->CBoxChecked->setStyleSheet("QCheckBox::indicator:unchecked{image:url(:/res/login/复选框未勾.png);}"
                                   "QCheckBox::indicator:checked{image:url(:/res/login/复选框已勾.png);}");
    ui->LabelPoster->setStyleSheet("background-color:rgb(222, 222, 222); border-radius:25px;");
    ui->LabelName->setStyleSheet("font: 11pt \"黑体\"; color: rgb(88, 88, 88);");
    ui->LabelUnread->setStyleSheet("background-color:#ff0000; border-radius:10px; color:white; font: 12px \"黑体\";");
    ui->LabelTeacherName->setStyleSheet("font: 11pt \"黑体\"; color: rgb(111, 111, 111);");
    ui->LabelLastTime->setStyleSheet("font: 11pt \"黑体\"; color: rgb(111, 111, 111);");
    ui->CBoxChecked->setVisible(isCheckable);
    installEventFilter(this);

    connect(m_poster, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetPoster(picture, nullptr); });
    m_poster->fetch(posterPath);
    ui->LabelName->setText(courseName);
    ui->LabelTeacherName->setText(teacherName);
    updateBadge();
    ui->LabelLastTime->setText(lastTime.isValid() ? lastTime.toString("hh:mm") : QString());
}

WidgetCourseLeft::~WidgetCourseLeft() = default;

void WidgetCourseLeft::addUnread()
{
    ++m_nUnread;
    updateBadge();
}

void WidgetCourseLeft::clearUnread()
{
    m_nUnread = 0;
    updateBadge();
}

void WidgetCourseLeft::setRowStyle(const QString &styleSheet)
{
    ui->WidgetMain->setStyleSheet(styleSheet);
}

void WidgetCourseLeft::slot_GetPoster(QPixmap pixmap, void *)
{
    if (pixmap.isNull())
        return;
    ui->LabelPoster->setStyleSheet(QString());
    ui->LabelPoster->setPixmap(StoredPicture::circle(pixmap, ui->LabelPoster->size()));
}

void WidgetCourseLeft::updateBadge()
{
    ShowUnreadBadge(ui->LabelUnread, m_nUnread);
}

bool WidgetCourseLeft::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit signal_checked(m_nCourseId);
    return QWidget::eventFilter(watched, event);
}
