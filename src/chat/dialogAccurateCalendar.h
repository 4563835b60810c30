#pragma once

#include "core/DataCenter.h"

#include <QDate>
#include <QDialog>
#include <QList>

class QButtonGroup;
class QComboBox;
class QPushButton;

// The modal "精准查看" picker of the chat views: one day of a month, today or earlier,
// and optionally one member of the chat as the sender. The opener reads selectedDate()
// and userIndex() after an accepted exec().
class dialogAccurateCalendar : public QDialog
{
    Q_OBJECT
public:
    static constexpr int firstYear = 2019;
    static constexpr int yearCount = 100;

    explicit dialogAccurateCalendar(QWidget *parent = nullptr);

    // One entry per member, in order, after "所有用户".
    void setUsers(QList<CourseMember> members);
    QDate selectedDate() const;
    // 0: every sender; k: member k - 1 of setUsers.
    int userIndex() const;

signals:
    void signal_DateSelected(QDate date);
    void Signal_ColseShowMask();

public slots:
    void slot_SelfLogin();

private slots:
    void slot_CBoxYear_activated(QString StringYear);
    void slot_CBoxMonth_activated(int IntMonthIndex);
    void slot_bg_buttonClicked(int inx);
    void slot_PButtonBackToday_clicked();
    void on_PButtonClose_clicked();
    void on_PButtonSend_clicked();
    void on_PButtonCancel_clicked();

private:
    void buildForm();
    void buildTitle();
    void buildCombos();
    void buildGrid();
    void buildButtons();
    void showMonth(int year, int month);
    void fillDays(int firstWeekDay, int dayCount);
    void markDays();
    int shownYear() const;
    int shownMonth() const;
    QDate cellDate(int index) const;

    QList<QPushButton *> m_DayCells;
    QPushButton *m_NoneCell = nullptr;
    int m_ChosenDay = 0;
    QButtonGroup *m_group = nullptr;
    QComboBox *m_CBoxUser = nullptr;
    QComboBox *m_CBoxYear = nullptr;
    QComboBox *m_CBoxMonth = nullptr;
    QPushButton *m_PButtonSend = nullptr;
};
