#pragma once

#include <QDialog>
#include <QJsonObject>

#include <memory>

namespace Ui {
class DialogFriend;
}

// The user card ("用户信息"): one user's picture, name, masked phone, resources for sale
// and profile, from the data centre's cache, which it asks for what is missing. From it
// the user applies to befriend the viewed user, chooses the friend chat ("answer", left
// to the opener), looks at the user's resources for sale, or, as teacher or assistant of
// the course the card was opened in, takes a moved-in member out of that course.
// Opened modally on its opener's stack and destroyed after exec(): "×" and a sent
// application return 1 with an empty result, "互动答疑" 1 with "answer", "移出课程"
// and a login elsewhere 0.
class DialogFriend : public QDialog
{
    Q_OBJECT
public:
    explicit DialogFriend(QWidget *parent = nullptr);
    ~DialogFriend() override;

    // Fills the card for the user within a course (-1: none). Once, before exec().
    void setUserInfo(int uiId, int ciId);
    // "answer" once the chat was chosen, else empty.
    QString result() const { return m_strResult; }

signals:
    void signal_SelfLogin();

public slots:
    void on_PButtonAnswer_clicked();
    void slot_queryDetailUserInfo_finished(bool result, QString errMsg);
    void slot_queryGrantNumber_finished(bool result, QString errMsg);
    void on_pushButtonGrant_clicked();
    void on_PButtonMoveOut_clicked();
    void on_PButtonAddFriend_clicked();
    void slot_AddFriend_reply_finished(QJsonObject obj, void *);
    void slot_SelfLogin();

private:
    void showCachedUser();
    void showDetails();
    // The card may take the user out of its course: the current user teaches or assists
    // it and the viewed user is a moved-in member (or no member at all).
    bool mayMoveOut() const;
    void applyStyle();

    std::unique_ptr<Ui::DialogFriend> ui;
    int m_nUserId = -1;
    int m_nCourseId = -1;
    QString m_strResult;
};
