#pragma once

#include <QString>

// The pictures of the classroom tools: the trophy animation, the desktop-sharing pen
// button and the screenshot bar's buttons and check boxes. `res` ends with "/".
bool writeToolPictures(const QString &res);
