#include "SimBoardPages.h"

#include "SimDataSet.h"

#include "FakeFileServer/FakeFileServer.h"
#include "FakeFileServer/StoreFile.h"
#include "blackboard/BoardMessage.h"

#include <QImage>
#include <QJsonArray>
#include <QPainter>

namespace SimBoardPages {

namespace {

// A page drawn without text (the simulator has no fonts to rely on): a coloured title
// band, grey lines where the text would stand, and the page number as that many squares.
QImage page(int number)
{
    QImage image(1240, 1754, QImage::Format_RGB32);
    image.fill(QColor(252, 252, 248));
    QPainter p(&image);
    p.fillRect(QRect(0, 0, 1240, 160), QColor(40, 90, 160));
    for (int line = 0; line < 14; ++line)
        p.fillRect(QRect(140, 300 + line * 70, line % 4 == 3 ? 600 : 960, 18), QColor(200, 200, 196));
    for (int square = 0; square < number; ++square)
        p.fillRect(QRect(140 + (square % 14) * 70, 1500 - (square / 14) * 70, 50, 50), QColor(253, 110, 0));
    return image;
}

} // namespace

QList<Document> documents(const SimDataSet &data)
{
    QList<Document> found;
    for (const QJsonValue &value : data.cloudDisk().value("transforms").toArray()) {
        const QJsonObject transform = value.toObject();
        Document document;
        document.roomId = transform.value("ciId").toInt();
        document.uploaderId = transform.value("uiId").toInt();
        // The base as a board names it when the document is shared.
        document.baseName = BoardMessage::pageBaseName(transform.value("transformStartName").toString());
        document.pageCount = transform.value("transformCount").toInt();
        found << document;
    }
    return found;
}

QStringList fileNames(const Document &document)
{
    QStringList names;
    for (int number = 1; number <= document.pageCount; ++number)
        names << BoardMessage::pageFileName(document.baseName, number);
    return names;
}

bool store(const SimDataSet &data, const FakeFileServer &files)
{
    for (const Document &document : documents(data)) {
        const QStringList names = fileNames(document);
        for (int number = 1; number <= names.size(); ++number) {
            const QString path = files.storedPath(quint32(document.roomId), quint32(document.uploaderId),
                                                  names.at(number - 1));
            if (!StoreFile::writePicture(path, page(number)))
                return false;
        }
    }
    return true;
}

} // namespace SimBoardPages
