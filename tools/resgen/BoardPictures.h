#pragma once

#include <QString>

// The board's own pictures: the laser pointer's cursor. Writes them into `folder`.
bool writeBoardPictures(const QString &folder);
