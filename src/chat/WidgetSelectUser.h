#pragma once

#include "chat/ChatUserLabels.h"

#include <QWidget>

class QCheckBox;

// A selectable row of one user: check box, round head picture, nickname and phone.
// Friend notices and moving friends into a course list users with it.
class WidgetSelectUser : public QWidget
{
    Q_OBJECT
public:
    explicit WidgetSelectUser(QWidget *parent = nullptr);

    void setUser(QString headImg, QString nickName, QString phone, int userId);
    bool isChecked() const;
    // Emits nothing: only the user's clicks are reported.
    void setChecked(bool checked);
    int userId() const { return m_userId; }
    QString phone() const;

signals:
    void checkedSwitch();

private slots:
    void on_checkBox_clicked();

private:
    int m_userId = 0;
    QCheckBox *m_checkBox;
    ChatUserLabels m_labels;   // labelImg, labelName, labelPhone
};
