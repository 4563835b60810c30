#pragma once

#include <QString>

// The course pages' pictures (the calendar's marked day cells and legend, the cards'
// progress badges and check-in marks, the empty poster previews), written under the res/ folder given;
// false when one could not be written.
bool writeCoursePictures(const QString &res);
