#pragma once

#include <QList>
#include <QString>

class QDialog;
class QPushButton;
class QWidget;

// What both answer cards share: a frameless, translucent window dragged by its title
// area, and the independent option buttons A to F whose checked letters, in the order
// A to F, form an answer.
class AnswerCardForm
{
public:
    // The option buttons in the order A to F; each is made checkable and styled.
    AnswerCardForm(QDialog *card, QWidget *titleArea, const QList<QPushButton *> &options);

    QString checkedLetters() const;
    void uncheckAll();

private:
    QList<QPushButton *> m_options;
};
