/*
 * Assembles the style sheet of the account dialogs from a shared base and the rules a caller
 * appends. The base stays private to this file, while the underlined-field rules are exported as a
 * separate literal that a form can pass as the appended part.
 */
#include "AccountDialogStyle.h"

namespace {
// Disabled buttons need the rules with names: a plain ":disabled" rule would lose to
// the enabled colours of the named rules.
const char kAccountDialogStyleStyle[] = R"(
QWidget#widgetBack { background: white; }
QWidget#widgetTop { background: black; }
QWidget#widgetTop QLabel#LabelTitle, QWidget#widgetTop QPushButton#pushButtonClose { color: white; border: none; }
QLineEdit { border: 1px solid #EAEAEA; min-height: 32px; }
QPushButton[flat="true"] { border: none; }
QPushButton#pushButtonSubmit, QPushButton#pushButtonRegister, QPushButton#pushButtonResetPassword { color: white; background: #02C7FE; border-radius: 4px; min-height: 34px; }
QPushButton#pushButtonGetVerifyNO, QPushButton#pushButtonGetOldVerifyNO, QPushButton#pushButtonGetNewVerifyNO { color: white; background: rgb(0, 200, 255); border-radius: 3px; }
QPushButton#pushButtonSubmit:disabled, QPushButton#pushButtonRegister:disabled, QPushButton#pushButtonResetPassword:disabled,
QPushButton#pushButtonGetVerifyNO:disabled, QPushButton#pushButtonGetOldVerifyNO:disabled, QPushButton#pushButtonGetNewVerifyNO:disabled { color: rgb(155, 155, 155); background: rgb(222, 222, 222); }
)";
} // namespace

// Border: none comes first because it clears all four sides, after which border-bottom draws the
// one line back. The base's min-height for line edits is not named here and so still applies.
const char kAccountUnderlinedFields[] = R"(
QLineEdit { border: none; border-bottom: 1px solid #EAEAEA; background: transparent; }
QLineEdit:focus { border-bottom: 1px solid rgb(0, 200, 255); }
)";

QString AccountDialogStyle(const QString &extra)
{
    // The extra rules must come last: between selectors of equal weight, such as the two QLineEdit
    // rules, the later one wins.
    return QString::fromUtf8(kAccountDialogStyleStyle) + extra;
}
