#pragma once

#include <QString>

// The pictures of the gift dialog, the coupon cards and the withdrawal page, written
// under `res` (ending with "/"); false when one could not be written.
bool writeWalletPictures(const QString &res);
