#pragma once

#include <QString>

// The phone number as user rows show it: the four characters from index 3 on become
// "****"; a number shorter than three characters stays as it is.
QString MaskPhone(const QString &phone);
