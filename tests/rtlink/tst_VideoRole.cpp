/*
 * Checks how camera pictures get their profiles: the role that a layout gives to one participant,
 * the profile a stream starts with once it is confirmed, and the steps that move published cameras
 * to a new layout. Each subject has a pair of slots, where the _data slot lists the cases and its
 * partner runs once per row. Layouts go in as short strings that a helper turns into a table, and
 * plans come back as strings, so a failed comparison prints readable text. The role tested first,
 * a profile with a media type, is also an input of the other two functions.
 */
#include "video_role.h"

#include "mcu_wire.h"
#include "video_profiles.h"

#include "TestMain.h"

#include <QStringList>

namespace {

constexpr unsigned own = 7;
// The role is always asked for id 7; id 3 only fills places before or after it in the layouts.
constexpr unsigned other = 3;
using bit = mcu_wire::media_bit;

// A video mode from "id:type" entries; `count` may say fewer entries than are listed,
// to show that the table's count, not its storage, decides who takes part.
video_mode_table modeOf(int mode, const QString &entries, int count = -1)
{
    video_mode_table table;
    table.mode = mode;
    const QStringList listed = entries.split(' ', Qt::SkipEmptyParts);
    // Entries keep the order of the text, because the place of the own entry decides the role.
    // "3:1 7:8" gives entries[0] = {3, 1} and entries[1] = {7, 8}.
    for (int i = 0; i < listed.size(); ++i) {
        const QStringList parts = listed[i].split(':');
        table.entries[i] = {parts[0].toUInt(), parts[1].toUInt()};
    }
    // Only a negative count means "as many as listed"; 0 would be taken literally and give a mode
    // with nobody in it.
    table.count = count < 0 ? listed.size() : count;
    return table;
}

// "type:profile" steps in order, e.g. "8:3 1:0".
QString planText(const profile_plan &plan)
{
    QStringList steps;
    // Reads no further than plan.count, so an empty plan becomes the empty string that some rows
    // expect.
    for (int i = 0; i < plan.count; ++i)
        steps << QString("%1:%2").arg(plan.steps[i].media_type).arg(plan.steps[i].profile_index);
    return steps.join(' ');
}

} // namespace

class TestVideoRole : public QObject
{
    Q_OBJECT

private slots:
    void choosesRoleByLayout_data();
    void choosesRoleByLayout();
    void confirmedStreamStartsWithProfile_data();
    void confirmedStreamStartsWithProfile();
    void videoModeBringsCamerasToProfiles_data();
    void videoModeBringsCamerasToProfiles();
};

void TestVideoRole::choosesRoleByLayout_data()
{
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("entries");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("profile");
    // QTest wants each cell to have exactly its column's type, hence the int() around the profiles
    // and the u after the media types.
    QTest::addColumn<unsigned>("type");
    const QString ownFirst = QString("%1:1 %2:1").arg(own).arg(other);
    // Expands to "3:1 7:8 9:1 10:1 3:1": the own entry stands at index 1 and carries type 8,
    // unlike its neighbours, so a role that took its type from another entry would show.
    const QString ownSecond = QString("%1:1 %2:8 9:1 10:1 %2:1").arg(other).arg(own);
    const QString ownThird = QString("%1:1 9:1 %2:8").arg(other).arg(own);
    const QString ownFourth = QString("%1:1 9:1 10:1 %2:1").arg(other).arg(own);
    QTest::newRow("no mode") << 2 << 0 << QString() << -1 << 0 << 0u;
    QTest::newRow("HD scene, own first") << 3 << 0 << ownFirst << -1 << int(video_profiles::super) << 1u;
    QTest::newRow("HD scene, own second and no mode") << 3 << 0 << ownSecond << -1 << 0 << 0u;
    // Differs from the row above only in the mode: mode 0 gives the second place nothing in scene
    // 3, mode 2 gives it big2.
    QTest::newRow("HD scene, own second in mode 2") << 3 << 2 << ownSecond << -1 << int(video_profiles::big2) << 8u;
    QTest::newRow("mode 1, own first, any scene") << 0 << 1 << ownFirst << -1 << int(video_profiles::big1) << 1u;
    QTest::newRow("mode 1, own second") << 2 << 1 << ownSecond << -1 << 0 << 0u;
    QTest::newRow("mode 3, own first") << 2 << 3 << ownFirst << -1 << int(video_profiles::big2) << 1u;
    QTest::newRow("mode 3, own second") << 2 << 3 << ownSecond << -1 << int(video_profiles::big3) << 8u;
    QTest::newRow("mode 3, own third") << 2 << 3 << ownThird << -1 << int(video_profiles::big3) << 8u;
    QTest::newRow("mode 3, own fourth") << 2 << 3 << ownFourth << -1 << 0 << 0u;
    // The same layout gave no role in mode 3, whose roles end at the third place; mode 4 reaches
    // the fourth.
    QTest::newRow("mode 4, own fourth") << 2 << 4 << ownFourth << -1 << int(video_profiles::big3) << 1u;
    // With a count of 1 only "3:1" takes part. The own entry at index 1 is in storage but must not
    // be found.
    QTest::newRow("own entry beyond the count") << 2 << 2 << ownSecond << 1 << 0 << 0u;
}

void TestVideoRole::choosesRoleByLayout()
{
    QFETCH(int, scene);
    QFETCH(int, mode);
    QFETCH(QString, entries);
    QFETCH(int, count);
    QFETCH(int, profile);
    QFETCH(unsigned, type);
    const camera_role role = video_role(modeOf(mode, entries, count), scene, own);
    QCOMPARE(role.profile_index, profile);
    QCOMPARE(role.media_type, type);
}

void TestVideoRole::confirmedStreamStartsWithProfile_data()
{
    QTest::addColumn<unsigned>("type");
    QTest::addColumn<int>("scene");
    QTest::addColumn<int>("roleProfile");
    QTest::addColumn<unsigned>("roleType");
    QTest::addColumn<int>("profile");
    const int super = video_profiles::super;
    // An expected -1 means that the stream gets no profile at all. Scene 0 does this to a camera,
    // while the screen row below still gets its profile in that scene.
    QTest::newRow("camera while no class runs is ignored") << 1u << 0 << super << 1u << -1;
    QTest::newRow("camera in coaching") << 1u << 1 << super << 1u << int(video_profiles::mini);
    QTest::newRow("camera in HD, own first") << 1u << 3 << super << 1u << super;
    // A role holds for one media type only: type 8 does not match the role's type 1, so this
    // stream starts with mini even in scene 3.
    QTest::newRow("second camera in HD, role on the first") << 8u << 3 << super << 1u << int(video_profiles::mini);
    QTest::newRow("camera in teaching without a role") << 1u << 2 << 0 << 0u << int(video_profiles::mini);
    QTest::newRow("screen while no class runs") << 4u << 0 << 0 << 0u << int(video_profiles::screen);
    QTest::newRow("third camera is not published") << 16u << 2 << 0 << 0u << -1;
}

void TestVideoRole::confirmedStreamStartsWithProfile()
{
    QFETCH(unsigned, type);
    QFETCH(int, scene);
    QFETCH(int, roleProfile);
    QFETCH(unsigned, roleType);
    QFETCH(int, profile);
    QCOMPARE(confirmed_profile(type, scene, {roleProfile, roleType}), profile);
}

void TestVideoRole::videoModeBringsCamerasToProfiles_data()
{
    QTest::addColumn<int>("roleProfile");
    QTest::addColumn<unsigned>("roleType");
    QTest::addColumn<int>("published");
    QTest::addColumn<QString>("plan");
    // The microphone bit is set on purpose: the expected plans hold steps for types 1 and 8 only,
    // so a published stream that is no camera must add none.
    const int both = bit::first_camera | bit::second_camera | bit::microphone;
    QTest::newRow("no role: every published camera small") << 0 << 0u << both << "1:0 8:0";
    QTest::newRow("no role, nothing published") << 0 << 0u << 0 << "";
    // The second camera is not published yet: its profile waits for its start, and the
    // published first camera drops to the smallest picture.
    QTest::newRow("role on the second camera, only the first published")
        << int(video_profiles::big3) << 8u << int(bit::first_camera) << "8:3 1:0";
    QTest::newRow("role on the first camera, only it published")
        << int(video_profiles::big2) << 1u << int(bit::first_camera) << "1:2";
    // Both cameras are published, yet neither drops to profile 0 as it would without a role.
    QTest::newRow("role on a screen entry changes nothing") << int(video_profiles::super) << 4u << both << "";
}

void TestVideoRole::videoModeBringsCamerasToProfiles()
{
    QFETCH(int, roleProfile);
    QFETCH(unsigned, roleType);
    QFETCH(int, published);
    QFETCH(QString, plan);
    // The text also fixes the order of the steps: "8:3 1:0" puts the role's camera first, and the
    // same steps reversed would fail.
    QCOMPARE(planText(mode_profiles({roleProfile, roleType}, published)), plan);
}

KUVO_TEST_GUILESS_MAIN(TestVideoRole)
#include "tst_VideoRole.moc"
