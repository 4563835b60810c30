#pragma once

#include <QString>

// Makes the name suffix of a picture this member made or copied agree with its content:
// PNG content gets ".png", JPEG ".jpg", by renaming the file. Returns the path to use (the
// new one even when the rename failed; the given one when nothing changes). Only for files
// under the member's own "graffiti_temp/": downloaded files keep the name they were asked
// by, and are read by content.
QString GraffitiPictureLoader(const QString &path);
