#pragma once

#include <QString>

class QWidget;

// Names, course and file names, notices and messages come from the platform and from
// other users: they are shown as the characters they are, never read as markup.
namespace OutsideText {

// Makes every label of a form that is left to guess whether its text is markup show
// plain text; a label that says it shows our own rich text keeps it. Called right
// after the form is set up, before any outside text reaches it.
void plainLabels(QWidget *form);

// The tooltip that shows the text as it stands: the text itself where the toolkit
// would not read it as markup, else an escaped rich form of it.
QString toolTip(const QString &text);

} // namespace OutsideText
