#pragma once

#include <QString>

// The chat views' tool buttons (picture, cut, voice, gift, notice, one-day view, clear,
// lock, each with its hover picture), the member search's magnifier, the classroom
// dialog's logo and the classroom cards' frames, written under the res/ folder given;
// false when one could not be written.
bool writeChatToolPictures(const QString &res);
