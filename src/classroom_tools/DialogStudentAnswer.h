#pragma once

#include "classroom_tools/AnswerCardForm.h"

#include <QDialog>
#include <QJsonObject>
#include <QPixmap>

#include <memory>

namespace Ui { class DialogStudentAnswer; }
class StoredPicture;

// The card in which a member answers the teacher's question: the question's picture and
// the options A to F. The classroom makes one per accepted question (203), runs it
// modally and, when it was accepted, sends checkedAnswer() as the member's answer. The
// card only loads its picture; it sends nothing. GUI thread.
class DialogStudentAnswer : public QDialog
{
    Q_OBJECT
public:
    // The question as it arrived: its id, the room it arrived in, its type, its sender
    // and the whole 203 message.
    struct Question
    {
        int questionId = 0;
        int roomId = 0;
        int msgType = 0;
        int sendUserId = 0;
        QJsonObject message;
    };

    explicit DialogStudentAnswer(const Question &question, QWidget *parent = nullptr);
    ~DialogStudentAnswer() override;

    // The checked letters in the order A to F; empty when none is checked.
    QString checkedAnswer() const;

public slots:
    void on_pushButtonSubmit_clicked();
    void slot_GetImg(QPixmap pix, void *);
    void slot_answer_chat_msg_received(uint roomId, uint sendUserId, uint questionId, uint msgType, QJsonObject obj);
    void slot_SelfLogin();

private:
    void applyStyle();

    std::unique_ptr<Ui::DialogStudentAnswer> ui;
    QString m_localPicturePath;
    Question m_question;
    std::unique_ptr<AnswerCardForm> m_options;
    StoredPicture *m_picture = nullptr;   // child
};
