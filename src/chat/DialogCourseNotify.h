#pragma once

#include <QDialog>

class QTextEdit;

// The notice of a course chat: the chat page reads noticeText() after an accepted
// exec() and sends it as a notice message. An empty or blank text is refused.
class DialogCourseNotify : public QDialog
{
    Q_OBJECT
public:
    explicit DialogCourseNotify(QWidget *parent = nullptr);

    // The text without leading and trailing white space.
    QString noticeText() const;

private slots:
    void on_pushButtonConfirm_clicked();

private:
    void buildForm();

    QTextEdit *m_textEditContent = nullptr;
};
