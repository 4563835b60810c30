#pragma once

#include <QString>
#include <QStringList>

class FakeFileServer;

// The pages of a document the teacher of course 2001 converted earlier, in the file
// server's store as a class's board fetches them ("<base>-<n>.png" in the room's folder of
// the uploader), so the classroom's page buttons have something to show.
namespace SimBoardPages {

constexpr int kRoomId = 2001;
constexpr int kUploaderId = 1001;
constexpr int kPageCount = 3;
QString baseName();

// Writes the pages into the store; false when one could not be written.
bool store(const FakeFileServer &files);
// The page files' names, in page order.
QStringList fileNames();

} // namespace SimBoardPages
