#pragma once

#include <QString>

// The pictures of the classroom window and its member list: flat icons with a glyph,
// the two pictures of the board before a class, indicators and the shadow of the tool
// column. Writes them into `classroomFolder`, `widgetUserFolder` and `shadowFolder`.
bool writeClassroomPictures(const QString &classroomFolder, const QString &widgetUserFolder,
                            const QString &shadowFolder);

// The background of the dialog that describes a finished recording, saved at `path`.
bool writeRecordUploadBackground(const QString &path);
