#pragma once

#include <functional>

class QObject;
struct CourseInfo;

// Buying a course from a course card or a search row: the purchase dialog runs modally
// under the opener's mask; a purchase the platform confirmed caches the course and joins
// its chat room.
namespace CoursePurchase {

// The opener's mask signal: true before the dialog runs, false after.
using MaskSignal = std::function<void(bool)>;

// True when the course was bought. `onClose` runs when the dialog says it closes.
// `opener` owns `course`, `mask` and `onClose`: when a login elsewhere deletes it during
// the run, the result is false and none of them is touched again.
bool run(const QObject *opener, const CourseInfo &course, const MaskSignal &mask,
         const std::function<void()> &onClose = {});

} // namespace CoursePurchase
