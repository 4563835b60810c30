#pragma once

#include <QString>

// The chat's pictures (bubble tails, the voice recorder, play buttons, the date picker's
// cells, check boxes and the combo arrow), written under the res/ folder given; false
// when one could not be written.
bool writeChatPictures(const QString &res);
