#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class CircleImageLabel;

// The user card: one user's picture, name and phone, with the way to befriend the user
// or to go to the friend chat ("answer").
class DialogFriend : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFriend(QWidget *parent = nullptr);

    // Fills the card from the data centre's cache, within a course (-1: none).
    void setUserInfo(int uiId, int ciId);
    // "answer" once the chat was chosen, else empty.
    QString result() const { return m_strResult; }

signals:
    void signal_SelfLogin();

public slots:
    void on_PButtonAnswer_clicked();
    void slot_SelfLogin();

private:
    CircleImageLabel *m_head;       // children
    QLabel *m_name;
    QLabel *m_phone;
    QPushButton *m_addFriend;
    QPushButton *m_answer;
    int m_nUserId = -1;
    int m_nCourseId = -1;
    QString m_strResult;
};
