#pragma once

#include <QString>

// What the recording centre makes of a stored lesson for the cloud disk: a video any
// player opens. The lesson file's H.264 pictures and Opus sound are put into an MP4
// file as they are (no coding again), with their times from the lesson's records and
// the index at the front, so a player can start while the file still arrives.
namespace SimLessonVideo {

// Writes the video of the lesson file at `lessonPath` to `videoPath`. False, with the
// reason in `error`, when the lesson cannot be read, holds no picture, or the video
// cannot be written.
bool write(const QString &lessonPath, const QString &videoPath, QString *error);

} // namespace SimLessonVideo
