/*
 * Plays the media server to one classroom window: the event methods fire callbacks through the
 * world's link, then call settle() so that what the window queued is handled before a test looks.
 * openTeacherInClass() and openStudentInClass() chain these steps in a fixed order: log in, open,
 * let members enter, run the class. The driver keeps no state beyond the world reference, so the
 * reading methods ask the world for its current window and need one to be open.
 */
#include "ClassroomDriver.h"

#include "classroom/DialogClassroom.h"
#include "classroom/WidgetMedia.h"
#include "classroom_tools/DialogUserList.h"
#include "classroom_tools/WidgetUser.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QtTest>

// The assistant's row is the sign that the member list has arrived, whoever logs in. The wait
// lasts at most 5 seconds and its result is dropped, so the window is returned either way.
DialogClassroom *ClassroomDriver::openAs(unsigned userId, const ClassroomJoinInfo &info)
{
    m_world.login(int(userId));
    DialogClassroom *window = m_world.open(info);
    if (!window)
        return nullptr;
    (void)QTest::qWaitFor([window] { return window->userList()->findUserWidget(int(kAssistant)) != nullptr; }, 5000);
    return window;
}

DialogClassroom *ClassroomDriver::openTeacherInClass(const std::vector<user_media_t> &members)
{
    DialogClassroom *window = openAs(kTeacher);
    if (!window)
        return nullptr;
    enterRoom(members);
    startOwnClass();
    // Leaves out start_class(1) and the other calls of the setup, so a test sees just the calls
    // its own actions cause.
    m_world.link()->clearCalls();
    return window;
}

DialogClassroom *ClassroomDriver::openStudentInClass(bool isOperator, int scene)
{
    if (!openAs(kStudent))
        return nullptr;
    enterRoom({{kTeacher, 11}});
    runClassOf(kTeacher);
    // The scene travels as a string: scene 1 becomes {"scene":"1","typeId":"312"}.
    receive(kTeacher, QJsonDocument(QJsonObject{{"typeId", "312"}, {"scene", QString::number(scene)}})
                          .toJson(QJsonDocument::Compact));
    if (isOperator)
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_tag_ack(0); });
    else
        m_world.link()->fire([](vz8mcu2ui &ui) { ui.ss_start_tag(kTeacher); });
    settle();
    return m_world.window();
}

void ClassroomDriver::addRefusedScreenStreamRows()
{
    QTest::addColumn<int>("videoModeResult");
    QTest::addColumn<int>("screenShareResult");
    QTest::addColumn<QStringList>("calls");
    // The first refusal ends the attempt, so start_screen_share is not called and its 0 plays no
    // part.
    QTest::newRow("layout refused") << -1 << 0 << QStringList{"set_video_mode(0,[])"};
    // A refused stream puts the teaching windows back and says so to the room.
    QTest::newRow("stream refused") << 0 << -1
                                    << QStringList{"set_video_mode(0,[])", "start_screen_share()", "set_video_mode(0,[])"};
}

void ClassroomDriver::enterRoom(const std::vector<user_media_t> &members)
{
    std::vector<user_media_t> list = members;
    m_world.link()->fire([&](vz8mcu2ui &ui) { ui.get_user_list(int(list.size()), list.data()); });
    settle();
    (void)QTest::qWaitFor([&] {
        // Each member needs a row with an identity other than 2 and a terminal type of at least 0;
        // an empty list passes at once.
        for (const user_media_t &member : members) {
            if (!row(member.user_id) || row(member.user_id)->m_Identity == 2 || row(member.user_id)->m_TerminalType < 0)
                return false;
        }
        return true;
    }, 5000);
}

void ClassroomDriver::receive(unsigned source, const QByteArray &bytes)
{
    m_world.link()->fire([&](vz8mcu2ui &ui) { ui.p2all_msg(source, bytes.constData(), unsigned(bytes.size())); });
    settle();
}

void ClassroomDriver::startOwnClass()
{
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.get_class_state_ack(0, 1); });
    settle();
    button("PButtonStartClass")->click();
    // On a timeout this macro records the failure and leaves this method only: the acknowledgement
    // below is not fired, but the caller goes on.
    QTRY_VERIFY(m_world.link()->calls().contains("start_class(1)"));
    m_world.link()->fire([](vz8mcu2ui &ui) { ui.start_class_ack(0); });
    settle();
}

void ClassroomDriver::runClassOf(unsigned runner)
{
    m_world.link()->fire([runner](vz8mcu2ui &ui) {
        ui.get_class_state_ack(1, 1);
        ui.ss_start_class(runner, 1);
        ui.get_classing_user_ack(0, runner);
    });
    settle();
}

void ClassroomDriver::announce(unsigned userId, int mediaType)
{
    m_world.link()->fire([&](vz8mcu2ui &ui) {
        // The record lives only during the callback, so the receiver must take what it needs
        // before returning.
        user_media_t stream{userId, unsigned(mediaType)};
        ui.new_media_coming(&stream);
    });
    settle();
}

void ClassroomDriver::announceEnd(unsigned userId, int mediaType)
{
    m_world.link()->fire([&](vz8mcu2ui &ui) {
        user_media_t stream{userId, unsigned(mediaType)};
        ui.close_media(&stream);
    });
    settle();
}

WidgetMedia *ClassroomDriver::stripTile(unsigned userId, int mediaType) const
{
    for (WidgetMedia *tile : m_world.window()->topMedia()) {
        if (tile->m_UserId == int(userId) && tile->m_MediaType == mediaType)
            return tile;
    }
    return nullptr;
}

QStringList ClassroomDriver::teachingShown() const
{
    QStringList shown;
    for (const WidgetMedia *window : m_world.window()->teachingWindows()) {
        // Hidden is tested first, so a hidden window reads "hidden" even with a stream; a shown
        // one with the teacher's type 1 stream reads "1001,1".
        shown << (window->isHidden() ? QString("hidden")
                  : window->isVacant() ? QString("-")
                                       : QString("%1,%2").arg(window->m_UserId).arg(window->m_MediaType));
    }
    return shown;
}

WidgetUser *ClassroomDriver::row(unsigned userId) const
{
    return m_world.window()->userList()->findUserWidget(int(userId));
}

QPushButton *ClassroomDriver::button(const char *name) const
{
    return m_world.window()->findChild<QPushButton *>(name);
}

QWidget *ClassroomDriver::widget(const char *name) const
{
    return m_world.window()->findChild<QWidget *>(name);
}

QStringList ClassroomDriver::sentMessages() const
{
    return m_world.link()->callsStartingWith("send_to");
}

void ClassroomDriver::settle()
{
    // One pass over what is pending now; results that come later need a timed wait, as in
    // enterRoom().
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QJsonObject ClassroomDriver::jsonObject(const QByteArray &json)
{
    // Malformed text or a JSON array gives an empty object, not an error.
    return QJsonDocument::fromJson(json).object();
}

QByteArray ClassroomDriver::compactJson(const QJsonObject &message)
{
    return QJsonDocument(message).toJson(QJsonDocument::Compact);
}
