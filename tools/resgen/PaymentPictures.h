#pragma once

#include <QString>

// The pictures of the payment windows (amount and pay-way buttons, the scan hint, the
// success mark, the empty list), written under `res` (ending with "/"); false when one
// could not be written.
bool writePaymentPictures(const QString &res);
