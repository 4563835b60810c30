#pragma once

#include <QString>

// The pictures of the user card and the moving dialog (the card's header, the moving
// dialog's body frame), written under `res` (ending with "/"); false when one could not
// be written.
bool writeFriendPictures(const QString &res);
