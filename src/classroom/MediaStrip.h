#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// Which media keys ("user,type") the top strip shows, in tile order: the classing
// teacher's cameras first, then the own, then what the strip already shows, then the
// rest of the room's camera streams; the arrows rotate the strip through the list.
// Streams shown in a teaching window never enter the strip. Pure: the caller says where
// a key is shown now.
class MediaStrip
{
public:
    enum Place { NoWindow, StripTile, TeachingWindow };
    using PlaceOf = std::function<Place(const QString &key)>;

    // mediaKeys: the room's camera streams in priority order.
    MediaStrip(const QStringList &mediaKeys, int classingUserId, int ownUserId, PlaceOf placeOf, int tiles = 7);

    // The strip after a change of the streams or the windows. stripKeys: the key of each
    // strip tile in layout order, empty for a vacant tile.
    QStringList changed(const QStringList &stripKeys) const;
    // The streams before the first shown one, nearest first, going on from the end.
    QStringList left(const QStringList &stripKeys) const;
    // The streams after the last shown one, going on from the start.
    QStringList right(const QStringList &stripKeys) const;

    static QString key(int userId, int mediaType);
    static int userOf(const QString &key);
    static int typeOf(const QString &key);

private:
    QStringList firstPart() const;
    bool mayJoin(const QString &key) const;
    bool hasNoWindow(const QString &key) const;
    bool isTeacherOrOwn(int userId) const;
    // Positions in the list of the tiles that show neither the teacher nor the own user.
    QList<int> otherPositions(const QStringList &stripKeys) const;
    void appendFrom(QStringList &list, int from, int to, bool needsNoWindow) const;

    QStringList m_MediaKeys;
    int m_ClassingUserId;
    int m_OwnUserId;
    PlaceOf m_PlaceOf;
    int m_Tiles;
};
