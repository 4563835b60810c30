#pragma once

#include "courses/CourseForm.h"

#include <QDate>
#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

#include <memory>

namespace Ui { class WidgetCreateRevise; }

// The page on which a teacher creates a course: name, dates, course and side-stream
// prices, and a poster picked, cut and previewed. Save uploads a snapshot of the large
// preview, creates the course (course/saveOrUpdate), caches it, joins its chat room and
// hands its record to the home window with signal_AddCourse. Cancel only asks the home
// window to go back; the entries stay until resetForm().
class WidgetCreateRevise : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetCreateRevise(QWidget *parent = nullptr);
    ~WidgetCreateRevise() override;

    // Empties the form for the next course: previews and cutter, name, dates, prices.
    void resetForm();

signals:
    void signal_PButtonCancel_clicked();
    void signal_AddCourse(QJsonObject obj);

private slots:
    void slot_PButtonUploadPoster_clicked();
    void slot_WidgetPC_PosterSend(QPixmap pp);
    void slot_PButtonCancel_clicked();
    void slot_PButtonOk_clicked();
    void slot_PButtonOk_reply(QJsonObject obj, void *);
    void slot_PButtonOk_reply_reply(QJsonObject obj, void *);
    void on_pushButtonDown_clicked();
    void on_pushButtonAdd_clicked();
    void on_pushButtonCut_clicked();
    void on_DEditBegin_dateChanged(QDate date);
    void on_DEditEnd_dateChanged(QDate date);

private:
    void applyStyle();
    void setToday();

    std::unique_ptr<Ui::WidgetCreateRevise> ui;
    std::unique_ptr<CourseForm> m_form;
};
