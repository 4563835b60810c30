#pragma once

#include <QString>

// The buttons of the cloud disk's player and picture preview and of the classroom's
// shared-media bar, written under `res` (ending with "/"); false when one could not be
// written.
bool writePlayerPictures(const QString &res);
