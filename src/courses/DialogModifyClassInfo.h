#pragma once

#include "courses/CourseForm.h"
#include "courses/CourseRecord.h"

#include <QDate>
#include <QDialog>
#include <QJsonObject>
#include <QPixmap>

#include <memory>

class StoredPicture;
namespace Ui { class DialogModifyClassInfo; }

// The modal dialog in which a teacher changes a course of the my-course list: name,
// dates, prices and poster, starting from the course's record and its stored cover.
// Save uploads a snapshot of the poster and updates the course (course/saveOrUpdate,
// flag 2); only the platform's success accepts the dialog, whose record then carries the
// platform's answer. ×, 取消, Escape and a login elsewhere close it at any time; an
// upload or update still on its way is then dropped, and no update follows a closing.
class DialogModifyClassInfo : public QDialog
{
    Q_OBJECT
public:
    explicit DialogModifyClassInfo(const CourseRecord &course, QWidget *parent = nullptr);
    ~DialogModifyClassInfo() override;

    // The record, with the values of an accepted update.
    CourseRecord courseValues() const { return m_course; }

public slots:
    void slot_SelfLogin();
    void reject() override;

private slots:
    void on_PButtonClose_clicked();
    void on_PButtonOk_clicked();
    void on_PButtonCancel_clicked();
    void on_PButtonUploadPoster_clicked();
    void slot_WidgetPC_PosterSend(QPixmap pp);
    void slot_PButtonOk_reply(QJsonObject obj, void *);
    void slot_PButtonOk_reply_reply(QJsonObject obj, void *);
    void slot_GetCoverImg(QPixmap pix, void *);
    void on_pushButton_3_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_clicked();
    void on_DEditBegin_dateChanged(QDate date);
    void on_DEditEnd_dateChanged(QDate date);

private:
    void applyStyle();
    void showStoredValues();

    std::unique_ptr<Ui::DialogModifyClassInfo> ui;
    std::unique_ptr<CourseForm> m_form;
    StoredPicture *m_cover;   // child
    CourseRecord m_course;
};
