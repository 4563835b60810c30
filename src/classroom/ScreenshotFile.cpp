/*
 * Builds the name from the time and counts a suffix up from 2 until isTaken answers false, which
 * it must do eventually.
 */
#include "classroom/ScreenshotFile.h"

namespace ScreenshotFile {

QString name(const QDateTime &takenAt, const std::function<bool(const QString &)> &isTaken)
{
    const QString stamp = QString::number(takenAt.toMSecsSinceEpoch());
    QString candidate = stamp + QStringLiteral(".png");
    for (int copy = 2; isTaken(candidate); ++copy)
        candidate = QStringLiteral("%1_%2.png").arg(stamp).arg(copy);
    return candidate;
}

} // namespace ScreenshotFile
