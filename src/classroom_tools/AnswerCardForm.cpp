/*
 * Prepares a card's window and option buttons, then reads or clears their check marks. It keeps
 * only the button pointers, so the buttons must outlive it.
 */
#include "classroom_tools/AnswerCardForm.h"

#include "core/FilterDrag.h"

#include <QDialog>
#include <QPushButton>

namespace {

const char kOptionStyle[] = "QPushButton{color:white; background-color:rgb(200, 200, 200); border:none;"
                            " border-radius:16px; font:16px;}"
                            "QPushButton:checked{background-color:rgb(255, 202, 108);}";

} // namespace

AnswerCardForm::AnswerCardForm(QDialog *card, QWidget *titleArea, const QList<QPushButton *> &options)
    : m_options(options)
{
    card->setAttribute(Qt::WA_TranslucentBackground);
    card->setWindowFlags(card->windowFlags() | Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint);
    titleArea->installEventFilter(new FilterDrag(card));
    for (QPushButton *button : m_options) {
        button->setCheckable(true);
        // Without this, buttons set to exclude each other would allow just one letter at a time.
        button->setAutoExclusive(false);
        button->setStyleSheet(kOptionStyle);
    }
}

QString AnswerCardForm::checkedLetters() const
{
    QString letters;
    // List order decides, not click order: checking C and then A gives "AC" when the buttons carry
    // those texts.
    for (const QPushButton *button : m_options)
        if (button->isChecked())
            letters += button->text();
    return letters;
}

void AnswerCardForm::uncheckAll()
{
    for (QPushButton *button : m_options)
        button->setChecked(false);
}
