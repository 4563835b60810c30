#pragma once

#include "social/WidgetUnreadRow.h"

#include <QDateTime>
#include <QPixmap>

#include <memory>

namespace Ui { class WidgetCourseLeft; }
class StoredPicture;

// One row of the answer area's course list: round poster, course name, teacher, time of
// the last message and the unread badge. A left click reports the course id.
class WidgetCourseLeft : public WidgetUnreadRow
{
    Q_OBJECT
public:
    WidgetCourseLeft(bool isCheckable, int courseId, const QString &posterPath, const QString &courseName,
                     const QString &teacherName, int unread, const QDateTime &lastTime, QWidget *parent = nullptr);
    ~WidgetCourseLeft() override;

    int courseId() const { return rowId(); }

signals:
    void signal_checked(int CourseId);

public slots:
    void slot_GetPoster(QPixmap pixmap, void *);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::WidgetCourseLeft> ui;
    StoredPicture *m_poster;   // child
};
