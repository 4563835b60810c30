/*
 * Shows outside text literally by fixing the format of labels and escaping tooltips that look like
 * markup.
 */
#include "OutsideText.h"

#include <QLabel>
#include <QTextDocument>

namespace OutsideText {

void plainLabels(QWidget *form)
{
    // The search covers the whole tree below form, nested containers included.
    const auto labels = form->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
    }
}

QString toolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

} // namespace OutsideText
