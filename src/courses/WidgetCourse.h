#pragma once

#include "core/CourseInfo.h"
#include "courses/ClassEntry.h"

#include <QJsonObject>
#include <QPixmap>
#include <QWidget>

#include <memory>

class StoredPicture;
namespace Ui { class WidgetCourse; }

// The card of one course in the results of the home window's course search: poster,
// name, teacher, dates and state, and the actions the user's relation to the course
// allows: apply to join and buy, or enter the classroom and the course's
// question-and-answer chat. A purchase turns the card into a member's card.
class WidgetCourse : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 140;

    explicit WidgetCourse(const CourseInfo &info, QWidget *parent = nullptr);
    ~WidgetCourse() override;

    // The card's record: the cover path with its leading "/", the dates with ".".
    const CourseInfo &info() const { return m_info; }

signals:
    // The course was bought.
    void signal_course_answer_list_added(int ciId);
    // True before a modal dialog of the card opens, false after it closed.
    void Signal_ShowMask(bool bState);
    void signal_enter_course_answer_chat(int ciId);

private slots:
    void slot_GetPoster(QPixmap pix, void *);
    void slot_PButtonJoin_clicked();
    void slot_PButtonJoin_reply(QJsonObject obj, void *);
    void on_PButtonBuy_clicked();
    void on_PButtonEnterClassroom_clicked();
    void on_PButtonEnterAnswer_clicked();
    void slot_queryCpiListByCiId_reply_finished(QJsonObject obj, void *);
    void slot_clssrm_enter_finished();

private:
    void applyStyle();
    void showTexts();
    void showButtons();
    void showMember();

    std::unique_ptr<Ui::WidgetCourse> ui;
    StoredPicture *m_poster;   // child
    CourseInfo m_info;
    int m_ciId;
    ClassEntry m_entry;
};
