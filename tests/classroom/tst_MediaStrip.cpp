/*
 * Checks which camera streams the strip shows and in what order, by comparing lists of stream
 * keys. A MediaStrip is built from the room's keys, the teacher's id, the own id and a callback
 * that tells where a key is shown now; changed(), left() or right() then takes the current tiles
 * and returns the new ones. The callback and the tile list describe the same state, so a test that
 * moves on has to update both.
 */
#include "classroom/MediaStrip.h"

#include <QtTest>

namespace {

// Both ids lie outside 2001 to 2010, so neither can coincide with a lettered stream.
constexpr int kTeacher = 1001;
constexpr int kOwn = 1002;

// Streams A … J are users 2001 … 2010 with their first camera.
QString stream(char name)
{
    // The letter's distance from A is added to 2001: C gives user 2003.
    return MediaStrip::key(2001 + (name - 'A'), 1);
}

// One letter stands for one tile and a hyphen for an empty one, so "HB--" gives four entries, the
// last two of them empty strings.
QStringList streams(const QString &names)
{
    QStringList keys;
    for (QChar name : names)
        keys << (name == '-' ? QString() : stream(name.toLatin1()));
    return keys;
}

} // namespace

// The strip's order over the room's camera streams and its paging with the arrows.
class tst_MediaStrip : public QObject
{
    Q_OBJECT
private slots:
    void changedOrder_data();
    void changedOrder();
    void pagingRotatesThroughList();
    void pagingKeepsTeacherAndOwnFirst();
};

void tst_MediaStrip::changedOrder_data()
{
    QTest::addColumn<QStringList>("mediaKeys");
    QTest::addColumn<QStringList>("strip");
    QTest::addColumn<QStringList>("teaching");
    QTest::addColumn<int>("ownUserId");
    QTest::addColumn<QStringList>("expected");
    // Media type 1 is a user's first camera and 8 the second, which makes them two separate
    // streams with separate keys.
    const QString teacher0 = MediaStrip::key(kTeacher, 1), teacher1 = MediaStrip::key(kTeacher, 8);
    const QString own0 = MediaStrip::key(kOwn, 1), own1 = MediaStrip::key(kOwn, 8);
    const QString b1 = MediaStrip::key(2002, 8);
    QTest::newRow("teacher, own, then the list")
        << (QStringList{teacher0, teacher1, own0} + streams("AB")) << QStringList() << QStringList() << kOwn
        << (QStringList{teacher0, teacher1, own0} + streams("AB"));
    // The room lists these streams almost in reverse, which shows that the places of teacher and
    // own user do not depend on the order of arrival.
    QTest::newRow("own cameras after the teacher's second")
        << (streams("A") + QStringList{own1, own0, teacher0}) << QStringList() << QStringList() << kOwn
        << (QStringList{teacher0, own0, own1} + streams("A"));
    QTest::newRow("teacher is the own user: listed once")
        << (QStringList{teacher0} + streams("AB")) << QStringList() << QStringList() << kTeacher
        << (QStringList{teacher0} + streams("AB"));
    // H and B keep their tile order although the room lists B first. B's second camera, last in
    // the room's list, moves up behind B; A, C, D and E then fill the four places left of seven.
    QTest::newRow("shown tiles stay before the rest, with their second camera")
        << (streams("ABCDEFGHI") + QStringList{b1}) << streams("HB--") << QStringList() << kOwn
        << (streams("HB") + QStringList{b1} + streams("ACDE"));
    // A stream in a teaching window loses its place even if it is the teacher's, so A and C
    // remain.
    QTest::newRow("teaching windows keep their streams out")
        << (QStringList{teacher0} + streams("ABC")) << QStringList() << (QStringList{teacher0} + streams("B")) << kOwn
        << streams("AC");
    QTest::newRow("seven at most")
        << streams("ABCDEFGHIJ") << QStringList() << QStringList() << kOwn << streams("ABCDEFG");
}

void tst_MediaStrip::changedOrder()
{
    QFETCH(QStringList, mediaKeys);
    QFETCH(QStringList, strip);
    QFETCH(QStringList, teaching);
    QFETCH(int, ownUserId);
    QFETCH(QStringList, expected);
    // Teaching is asked before strip, so a key in both lists counts as a teaching window.
    const MediaStrip::PlaceOf placeOf = [&](const QString &key) {
        return teaching.contains(key) ? MediaStrip::TeachingWindow
                                      : strip.contains(key) ? MediaStrip::StripTile : MediaStrip::NoWindow;
    };
    QCOMPARE(MediaStrip(mediaKeys, kTeacher, ownUserId, placeOf).changed(strip), expected);
}

// Ten other streams with D … J shown: Left brings C, B, A and goes on from the end;
// Right from there brings A … G, not the first arrangement.
void tst_MediaStrip::pagingRotatesThroughList()
{
    const QStringList all = streams("ABCDEFGHIJ");
    QStringList strip = streams("DEFGHIJ");
    // The capture is by reference: assigning strip below also changes what this callback answers.
    const MediaStrip::PlaceOf placeOf = [&](const QString &key) {
        return strip.contains(key) ? MediaStrip::StripTile : MediaStrip::NoWindow;
    };
    const QStringList left = MediaStrip(all, kTeacher, kOwn, placeOf).left(strip);
    // Going back from D gives C, B, A, then wraps to J, I, H, G, which fills seven tiles in the
    // order they were reached.
    QCOMPARE(left, streams("CBAJIHG"));
    // Without this assignment the callback would still report D to J as shown while right() is
    // given the new tiles.
    strip = left;
    QCOMPARE(MediaStrip(all, kTeacher, kOwn, placeOf).right(strip), streams("ABCDEFG"));
    strip = streams("ABCDEFG");
    QCOMPARE(MediaStrip(all, kTeacher, kOwn, placeOf).right(strip), streams("HIJABCD"));
}

void tst_MediaStrip::pagingKeepsTeacherAndOwnFirst()
{
    const QString teacher0 = MediaStrip::key(kTeacher, 1);
    const QString own0 = MediaStrip::key(kOwn, 1);
    const QStringList all = QStringList{teacher0, own0} + streams("ABCDEFGH");
    const QStringList strip = QStringList{teacher0, own0} + streams("ABCDE");
    const MediaStrip::PlaceOf placeOf = [&](const QString &key) {
        return strip.contains(key) ? MediaStrip::StripTile : MediaStrip::NoWindow;
    };
    const MediaStrip paging(all, kTeacher, kOwn, placeOf);
    // Two of the seven places stay fixed, so a page turns five: F, G, H, then A and B again. Left
    // starts before A and so wraps at once to H, G, F, E, D. Both calls start from the same
    // unchanged strip.
    QCOMPARE(paging.right(strip), (QStringList{teacher0, own0} + streams("FGHAB")));
    QCOMPARE(paging.left(strip), (QStringList{teacher0, own0} + streams("HGFED")));
}

QTEST_GUILESS_MAIN(tst_MediaStrip)
#include "tst_MediaStrip.moc"
