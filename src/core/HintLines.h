#pragma once

class QLabel;

// A hint of a form that needs two lines breaks after one of its commas or enumeration
// marks, so that no line keeps a single character and none begins with a comma, as the
// toolkit's own wrapping leaves them when the font is a little wider than the form was
// drawn for.
namespace HintLines {

// Breaks the label's text after the last "，" that lets both lines fit the label's
// width in its font (style sheets applied), or else after the last such "、". A text that fits one line, or that
// no such break makes fit, stays as it is.
void breakAtMark(QLabel *label);

} // namespace HintLines
