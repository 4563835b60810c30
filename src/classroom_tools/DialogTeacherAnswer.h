#pragma once

#include "classroom_tools/AnswerCardForm.h"
#include "classroom_tools/AnswerSheet.h"

#include <QDialog>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPair>
#include <QSet>
#include <QTimer>

#include <memory>

namespace Ui { class DialogTeacherAnswer; }

// The teacher's answer card. One process-wide instance, g_pTeacherAnswer, is made hidden
// at start-up; a classroom prepares a question with startQuestion and runs the card with
// exec(). The teacher marks the right options and a time limit; the card uploads the
// question's picture, has the platform save the question and puts it to the course's
// room (203). It counts and lists the answers that arrive (205 from students' cards,
// keypad answers through addStudentAnswer, 304 rows of other classrooms) and, when the
// question ends, tells the room (206) and saves the answers on the platform. GUI thread.
class DialogTeacherAnswer : public QDialog
{
    Q_OBJECT
public:
    explicit DialogTeacherAnswer(QWidget *parent = nullptr);
    ~DialogTeacherAnswer() override;

    // A new question of the course and lesson on the picture; the class's statistics stay.
    void startQuestion(int courseId, int lessonId, QString picturePath);
    // A keypad answer on the teacher's machine; always kept for saving.
    void addStudentAnswer(int userId, QString name, QString answer);

    // The class's statistics, kept across questions until resetAnswers.
    void resetAnswers();
    // The names are the other way round from what they count: userAnswerValue gives the
    // user's right answers, userRightValue the answers the user gave; 0 when none.
    int userAnswerValue(int userId) const;
    int userRightValue(int userId) const;
    // The right answers of the class and the questions started.
    QPair<double, int> answerCounts() const;

    // The stop timer's interval for a limit: one minute per second of the limit, a late
    // backstop behind the countdown; -1 when no timer can wait that long.
    static int stopTimerInterval(qint64 limitSeconds);

signals:
    // The right answer of a question that has just started, when a keypad station is on.
    void signal_send_device_answer(QString strAnswer);

public slots:
    void on_pushButtonStart_clicked();
    void slot_upload_file_reply(QJsonObject reply, void *);
    void slot_request_questionId_reply_finished(QJsonObject reply, void *);
    void slot_answer_chat_msg_received(uint roomId, uint sendUserId, uint questionId, uint msgType, QJsonObject obj);
    void slot_answer_other_classroom_msg_received(int tiId, int isTeacher, QJsonArray answerArray);
    void showTimelimit();
    void slot_stop_answer_questtion();
    void on_pushButtonStop_clicked();
    void slot_commit_answer_result();
    void slot_reply_commit_students_answer(QJsonObject reply, void *);

private:
    void applyStyle();
    void showPicture(const QString &picturePath);
    void resetCard();
    void showResults();
    bool takesAnswerOf(int userId);
    void countAnswer(const AnswerEntry &entry);
    void addResultRow(const QString &name, const QString &letters, bool isRight);
    void sendToCourse(const QJsonObject &message) const;

    std::unique_ptr<Ui::DialogTeacherAnswer> ui;
    int m_courseId = -1;
    int m_lessonId = -1;
    int m_questionId = -1;
    QString m_picturePath;
    QTimer m_stopTimer;
    QTimer *m_countdownTimer = nullptr;
    qint64 m_timeLimit = 0;    // seconds
    qint64 m_remaining = 0;    // seconds
    // The countdown counts from the start to the end of a question; a Stop holds it while
    // its save is pending, and a failed save lets it go on.
    bool m_isCounting = false;
    bool m_isCountdownHeld = false;
    int m_rightCount = 0;
    int m_wrongCount = 0;
    AnswerSheet m_answers;  // the right answer and the answers this card saves
    QSet<int> m_answeredUsers;  // who answered the question shown
    int m_questionsStarted = 0;
    int m_classRightAnswers = 0;
    QHash<int, int> m_userAnswers;
    QHash<int, int> m_userRightAnswers;
    std::unique_ptr<AnswerCardForm> m_options;
};
