#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <memory>

class QVBoxLayout;
namespace Ui {
class DialogMoveInOut;
}

// Moves friends into one of the courses the user teaches or assists, and moved-in
// members out again. The friend list offers the friends who are not yet members in any
// role; the member list the members of role "none" (moved in here). The dialog asks the
// data centre to change the members and rebuilds both lists when it reports the change.
// Run modally on its opener's stack; the result of exec() means nothing.
class DialogMoveInOut : public QDialog
{
    Q_OBJECT
public:
    explicit DialogMoveInOut(QWidget *parent = nullptr);
    ~DialogMoveInOut() override;

    // Fills the course list and chooses that course when it is one of them (-1: none).
    // Once, before exec().
    void setCourse(int ciId);

public slots:
    void on_PButtonMoveIn_clicked();
    void on_PButtonMoveOut_clicked();
    void on_CBoxMyCourse_currentIndexChanged(int index);
    void on_CBoxMyFriend_clicked(bool checked);
    void on_CBoxMember_clicked(bool checked);
    void slot_courseMember_added(int);
    void slot_courseMember_removed(int);
    void slot_SelfLogin();

private:
    // The course of the combo's current item; 0 when none is chosen.
    int chosenCourse() const;
    void showRowsOf(int index);
    void showFriendRows(int ciId);
    void showMemberRows(int ciId);
    void clearFriendRows();
    void clearMemberRows();
    QString checkedFriendIds() const;
    QString checkedMemberIds() const;
    void refreshAfterChange(const QString &success);
    void applyStyle();

    std::unique_ptr<Ui::DialogMoveInOut> ui;
    QList<int> m_courseIds;   // behind combo items 1, 2, ...
};
