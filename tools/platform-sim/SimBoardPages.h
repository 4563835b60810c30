#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class FakeFileServer;
class SimDataSet;

// The pages of the documents that the seed's cloud disk lists as converted ("transforms"
// of "cloudDisk": course, uploader, the first page's name "<base>-1.png" and the page
// count), in the file server's store as a class's board fetches them: "<base>-<n>.png" in
// the room's folder of the uploader. Made at start, like the other seeded files, so that
// sharing a seeded document shows its pages.
namespace SimBoardPages {

struct Document
{
    int roomId = 0;
    int uploaderId = 0;
    QString baseName;
    int pageCount = 0;
};

// The converted documents of the seed, in its order.
QList<Document> documents(const SimDataSet &data);
// The page files' names of a document, in page order.
QStringList fileNames(const Document &document);
// Writes every page of every seeded document into the store; false when one could not
// be written.
bool store(const SimDataSet &data, const FakeFileServer &files);

} // namespace SimBoardPages
