#pragma once

#include <QWidget>

#include <memory>

namespace Ui { class WidgetSelectLessonItem; }

// One row of the lesson choice: "第n节课--" and the lesson's name.
class WidgetSelectLessonItem : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetSelectLessonItem(QWidget *parent = nullptr);
    ~WidgetSelectLessonItem() override;

    void setLesson(int number, const QString &cpiName);

private:
    std::unique_ptr<Ui::WidgetSelectLessonItem> ui;
};
