/*
 * Fills a course row once, in the constructor, from the values passed in; afterwards only the
 * poster changes, when its picture arrives. The base class keeps the course id, and attachRow()
 * hands it the row's main widget and unread label. The row filters its own events to turn a left
 * button release into signal_checked.
 */
#include "WidgetCourseLeft.h"
#include "ui_WidgetCourseLeft.h"

#include "core/OutsideText.h"
#include "core/StoredPicture.h"

#include <QMouseEvent>

WidgetCourseLeft::WidgetCourseLeft(bool isCheckable, int courseId, const QString &posterPath,
                                   const QString &courseName, const QString &teacherName, int unread,
                                   const QDateTime &lastTime, QWidget *parent)
    : WidgetUnreadRow(courseId, unread, parent), ui(std::make_unique<Ui::WidgetCourseLeft>()),
      m_poster(new StoredPicture(this))
{
    ui->setupUi(this);
    OutsideText::plainLabels(this);
    attachRow(ui->WidgetMain, ui->LabelUnread);
    ui->CBoxChecked->setStyleSheet("QCheckBox::indicator:unchecked{image:url(:/res/login/复选框未勾.png);}"
                                   "QCheckBox::indicator:checked{image:url(:/res/login/复选框已勾.png);}");
    ui->LabelPoster->setStyleSheet("background-color:rgb(222, 222, 222); border-radius:25px;");
    ui->LabelName->setStyleSheet("font: 11pt \"黑体\"; color: rgb(88, 88, 88);");
    ui->LabelTeacherName->setStyleSheet("font: 11pt \"黑体\"; color: rgb(111, 111, 111);");
    ui->LabelLastTime->setStyleSheet("font: 11pt \"黑体\"; color: rgb(111, 111, 111);");
    ui->CBoxChecked->setVisible(isCheckable);
    installEventFilter(this);

    // Connected before fetch() starts, so a picture delivered during that call is not missed.
    connect(m_poster, &StoredPicture::signal_picture, this, [this](QPixmap picture) { slot_GetPoster(picture, nullptr); });
    m_poster->fetch(posterPath);
    ui->LabelName->setText(courseName);
    ui->LabelTeacherName->setText(teacherName);
    // Only the time of day is shown, so 09:05 yesterday and 09:05 today look the same.
    ui->LabelLastTime->setText(lastTime.isValid() ? lastTime.toString("hh:mm") : QString());
}

WidgetCourseLeft::~WidgetCourseLeft() = default;

void WidgetCourseLeft::slot_GetPoster(QPixmap pixmap, void *)
{
    // Without a picture the grey placeholder from the constructor stays.
    if (pixmap.isNull())
        return;
    ui->LabelPoster->setStyleSheet(QString());
    ui->LabelPoster->setPixmap(StoredPicture::circle(pixmap, ui->LabelPoster->size()));
}

bool WidgetCourseLeft::eventFilter(QObject *watched, QEvent *event)
{
    // The type test comes first because the cast is valid for mouse events only. The release is
    // reported but not consumed: the base filter still decides whether it goes on.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        emit signal_checked(rowId());
    return QWidget::eventFilter(watched, event);
}
