#pragma once

#include <QString>

// What the picker does before it shows its dialog.
namespace PickerStart {

// The INI file in which a picker may leave its answer: "$HOME/AppData/Local/HFileDialog.ini".
QString answerIniFile();

// Removes an earlier answer ("set/HFileDialog") from the INI file, so that a run that
// ends without a choice never hands back the choice of an earlier one. Other keys stay.
// False when the key is still there afterwards.
bool clearEarlierAnswer(const QString &iniFile);

// Dates and times of the dialog in Chinese, as the client writes them: the toolkit's
// system locale reads LC_TIME from the environment, so this runs before the application
// object exists. The C library keeps the user's own locale: it is taken first, as the
// application object would, and a time locale this machine lacks cannot unsettle it.
void useChineseTimes();

} // namespace PickerStart
