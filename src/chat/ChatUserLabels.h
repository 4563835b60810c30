#pragma once

#include <QString>

class CircleImageLabel;
class QBoxLayout;
class QLabel;
class QWidget;

// What the user rows of the chat share: a round head picture on a grey disc, and the
// nickname above the phone number in a column of their own.
class ChatUserLabels
{
public:
    struct Look
    {
        int headSide;
        QString headGrey;    // "rgb(…)" of the disc shown until the picture arrives
        QString nameStyle;
        QString phoneStyle;
    };

    ChatUserLabels(QWidget *row, const QString &headName, const Look &look);

    // Adds the head picture and the text column to the row's layout.
    void addTo(QBoxLayout *layout) const;
    void show(const QString &headImg, const QString &nickName, const QString &phone) const;
    // The column's layout, for its margins and spacing.
    QBoxLayout *columnLayout() const { return m_columnLayout; }

    CircleImageLabel *head;
    QLabel *name;
    QLabel *phone;

private:
    QWidget *m_column;
    QBoxLayout *m_columnLayout;
};
