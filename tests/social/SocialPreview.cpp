// Shows a dialog of the friend side over the simulator's seed, for looking at its layout
// on a screen:
//   social_preview news|card|move|invite
// The dialog talks to an in-process fake platform with every service of the simulator,
// as the teacher 1001 with the seed's friends and courses in the data centre.

#include "PreviewPlatform.h"
#include "SimServices.h"

#include "core/DataCenter.h"
#include "core/DialogTip.h"
#include "core/LoginState.h"
#include "social/DialogFriend.h"
#include "social/DialogInviteFriends.h"
#include "social/DialogMoveInOut.h"
#include "social/DialogNewsCenter.h"

#include <QApplication>
#include <QJsonArray>
#include <QTextEdit>

#include <memory>

namespace {

// Copies the seed into the data centre: users first, because the friends are then read back from
// the cached users, and courses last.
void cacheSeed(const SimDataSet &data)
{
    DataCenter *cache = DataCenter::instance();
    for (const QJsonValue &value : data.users()) {
        const QJsonObject user = value.toObject();
        cache->setUserInfo(user.value("uiId").toInt(), user.value("nickName").toString(), QStringLiteral("/image/default.png"),
                           user.value("phone").toString());
    }
    // The cached entry is used without a null check, so each of these ids must be among the seed's
    // users.
    for (int friendId : {1002, 1003, 1004, 1005, 1006}) {
        const UserInfo *user = cache->userInfo(friendId);
        cache->addFriend(friendId, user->nickName, user->headImg, user->phone);
    }
    QList<int> taught;
    for (const QJsonValue &value : data.courses()) {
        const QJsonObject course = value.toObject();
        const int ciId = course.value("ciId").toInt();
        cache->addCourse(ciId, course.value("ciName").toString(), QString(), 1001, QStringLiteral("王老师"));
        // The teacher is put in by hand at the head of the list; the seed's own members follow,
        // with their cjuType turned into a course role.
        QList<CourseMember> members{{1001, CourseRole::Teacher}};
        for (const QJsonValue &member : course.value("members").toArray())
            members.append({member.toObject().value("uiId").toInt(),
                            DataCenter::roleFromJoinType(member.toObject().value("cjuType").toInt())});
        cache->setCourseMembers(ciId, members);
        taught << ciId;
    }
    // One member moved in, so the member list has a row.
    cache->setCourseMembers(2001, cache->courseMembers(2001) << CourseMember{1006, CourseRole::None});
    // Set once the loop has cached every course, so each id in this list already has its course
    // and members.
    cache->setTeachingCourseIds(taught);
}

// Builds the dialog for one word of the command line; a word that is not card, move or invite
// gives the news centre. The data centre must be filled before, since card and move name course
// 2001, and the card shows 1006, whom cacheSeed added there without a role.
std::unique_ptr<QDialog> makeDialog(const QString &what)
{
    if (what == QLatin1String("card")) {
        auto card = std::make_unique<DialogFriend>();
        card->setUserInfo(1006, 2001);
        return card;
    }
    if (what == QLatin1String("move")) {
        auto dialog = std::make_unique<DialogMoveInOut>();
        dialog->setCourse(2001);
        return dialog;
    }
    if (what == QLatin1String("invite")) {
        auto dialog = std::make_unique<DialogInviteFriends>();
        dialog->setAccountInfo(500, 10, 0.1);
        dialog->findChild<QTextEdit *>("TEditPhone")->setPlainText("13900000001,13900000002");
        return dialog;
    }
    auto centre = std::make_unique<DialogNewsCenter>();
    centre->reload(10);
    return centre;
}

} // namespace

// Sets up in a fixed order: platform, services, login globals, cached data, then the dialog.
// makeDialog already calls setUserInfo, setCourse or reload on the new dialog, so the server
// address and the user id must stand by then.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString what = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("news");
    PreviewPlatform preview;
    if (!preview.start())
        return 1;
    SimServices services(preview.data);
    services.install(preview.platform);
    g_strUdsServerIp = preview.platform.hostAndPort();
    g_nUserId = 1001;
    g_strNickName = QStringLiteral("王老师");
    g_dBalance = 500;
    g_pDialogTip = new DialogTip;
    cacheSeed(preview.data);

    // Declared last and so destroyed first, while the services and the platform it talks to still
    // exist.
    std::unique_ptr<QDialog> dialog = makeDialog(what);
    dialog->move(40, 40);
    // Shown without a nested exec(); the application's own loop runs it and by default ends when
    // the last window is closed.
    dialog->show();
    return app.exec();
}
