/*
 * Computes which camera streams the strip shows as a list of keys and touches no window itself.
 * Each of the three public calculations starts with firstPart(), the cameras of the teacher and
 * the own user, and fills the remaining tiles in its own order. The current strip is passed in
 * with each call, and the place of a key is asked of the caller's function.
 */
#include "classroom/MediaStrip.h"

#include <algorithm>

MediaStrip::MediaStrip(const QStringList &mediaKeys, int classingUserId, int ownUserId, PlaceOf placeOf, int tiles)
    : m_MediaKeys(mediaKeys)
    , m_ClassingUserId(classingUserId)
    , m_OwnUserId(ownUserId)
    , m_PlaceOf(std::move(placeOf))
    , m_Tiles(tiles)
{
}

QString MediaStrip::key(int userId, int mediaType)
{
    return QStringLiteral("%1,%2").arg(userId).arg(mediaType);
}

int MediaStrip::userOf(const QString &key)
{
    return key.section(',', 0, 0).toInt();
}

int MediaStrip::typeOf(const QString &key)
{
    return key.section(',', 1, 1).toInt();
}

bool MediaStrip::mayJoin(const QString &key) const
{
    return m_MediaKeys.contains(key) && m_PlaceOf(key) != TeachingWindow;
}

bool MediaStrip::hasNoWindow(const QString &key) const
{
    return m_PlaceOf(key) == NoWindow;
}

bool MediaStrip::isTeacherOrOwn(int userId) const
{
    return userId == m_ClassingUserId || userId == m_OwnUserId;
}

QStringList MediaStrip::firstPart() const
{
    QStringList list;
    QList<int> users{m_ClassingUserId};
    // When the own user is the teacher, a second entry would list the same cameras twice.
    if (m_OwnUserId != m_ClassingUserId)
        users << m_OwnUserId;
    for (int user : users) {
        for (int type : {1, 8}) {
            if (mayJoin(key(user, type)))
                list << key(user, type);
        }
    }
    return list;
}

QStringList MediaStrip::changed(const QStringList &stripKeys) const
{
    QStringList list = firstPart();
    bool isFull = list.size() >= m_Tiles;
    for (const QString &shown : stripKeys) {
        if (isFull)
            break;
        if (shown.isEmpty() || list.contains(shown) || isTeacherOrOwn(userOf(shown)))
            continue;
        // One shown tile brings in both cameras of its member. A strip showing only "5,8" thus
        // yields "5,1" and then "5,8" if both may join.
        for (int type : {1, 8}) {
            const QString candidate = key(userOf(shown), type);
            if (!list.contains(candidate) && mayJoin(candidate))
                list << candidate;
            if (list.size() >= m_Tiles) {
                isFull = true;
                break;
            }
        }
    }
    for (const QString &candidate : m_MediaKeys) {
        if (list.size() >= m_Tiles)
            break;
        if (!list.contains(candidate) && hasNoWindow(candidate))
            list << candidate;
    }
    return list;
}

QList<int> MediaStrip::otherPositions(const QStringList &stripKeys) const
{
    QList<int> positions;
    for (const QString &shown : stripKeys) {
        // A vacant tile counts as -1, which sorts to the front. left() then finds no earlier
        // stream to walk and starts from the end of the list.
        if (shown.isEmpty() || !isTeacherOrOwn(userOf(shown)))
            positions << (shown.isEmpty() ? -1 : int(m_MediaKeys.indexOf(shown)));
    }
    std::sort(positions.begin(), positions.end());
    return positions;
}

// Walks the list from one position to another (either direction, both included) and
// appends what is not listed yet and has no window at all, or may join the strip.
void MediaStrip::appendFrom(QStringList &list, int from, int to, bool needsNoWindow) const
{
    const int step = from <= to ? 1 : -1;
    // Multiplying by step makes one end test serve both directions. A start outside the list ends
    // the loop at once, as when left() passes -1 because the first stream is already shown.
    for (int i = from; i >= 0 && i < m_MediaKeys.size() && (to - i) * step >= 0; i += step) {
        const QString &candidate = m_MediaKeys.at(i);
        if (!list.contains(candidate) && (needsNoWindow ? hasNoWindow(candidate) : mayJoin(candidate)))
            list << candidate;
    }
}

QStringList MediaStrip::left(const QStringList &stripKeys) const
{
    QStringList list = firstPart();
    const QList<int> positions = otherPositions(stripKeys);
    const int first = positions.isEmpty() ? -1 : positions.first();
    // With ten streams and the first shown one at 4, this tries 3 down to 0, and the next call
    // goes from 9 down to 4. The second walk also accepts streams already in the strip, so the
    // tiles stay filled.
    appendFrom(list, first - 1, 0, true);
    appendFrom(list, m_MediaKeys.size() - 1, qMax(first, 0), false);
    return list.mid(0, m_Tiles);
}

QStringList MediaStrip::right(const QStringList &stripKeys) const
{
    QStringList list = firstPart();
    const QList<int> positions = otherPositions(stripKeys);
    const int last = positions.isEmpty() ? -1 : positions.last();
    appendFrom(list, last + 1, m_MediaKeys.size() - 1, true);
    appendFrom(list, 0, last, false);
    return list.mid(0, m_Tiles);
}
