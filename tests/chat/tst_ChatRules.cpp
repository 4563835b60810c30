/*
 * Checks the chat rules mostly as plain functions: values go in from a data row, and the result is
 * compared with the expected one. Nearly every test is such a pair of a data method and a test
 * method; the wheel zoom is a single run because each step starts from the result of the last.
 * Only the input limit needs a widget, since it edits the text and cursor of a QTextEdit in place.
 * The menu lists are compared as whole lists, so the order of the entries is tested along with
 * their presence.
 */
#include "chat/ChatContent.h"
#include "chat/ChatInput.h"
#include "chat/ChatMenuRules.h"
#include "chat/ChatUploadFiles.h"
#include "chat/ImageViewerGeometry.h"

#include "TestMain.h"

#include <QKeyEvent>
#include <QTextEdit>

using ChatMenuRules::MemberEntry;
using ChatMenuRules::MessageEntry;

// QTest keeps column values by meta type, so the types used in addColumn() and QFETCH() are
// declared here, at global scope and ahead of their first use.
Q_DECLARE_METATYPE(QList<MessageEntry>)
Q_DECLARE_METATYPE(QList<MemberEntry>)
Q_DECLARE_METATYPE(CourseRole)
Q_DECLARE_METATYPE(ChatInput::KeyAction)

// The pure rules of the chat views: the editor's limit and keys, the reduced copy's
// size, the menus, the viewer's geometry and the classroom card's content.
class tst_ChatRules : public QObject
{
    Q_OBJECT
private slots:
    void inputLimitDropsWhatWasJustInserted_data();
    void inputLimitDropsWhatWasJustInserted();
    void keyActions_data();
    void keyActions();
    void thumbnailSizes_data();
    void thumbnailSizes();
    void messageMenu_data();
    void messageMenu();
    void memberMenu_data();
    void memberMenu();
    void viewerGeometry_data();
    void viewerGeometry();
    void wheelZoomStopsAtItsLimits();
    void classroomCardContent_data();
    void classroomCardContent();
};

// The limit is enforced after the insertion, so the surplus is taken from just before the cursor.
// Ten characters put at position 10 of 195 make 205 with the cursor at 20; the five before it go,
// which leaves "01234" and the cursor at 15. The limit comes from the caller: 200 for the page,
// 100 for the dialog.
void tst_ChatRules::inputLimitDropsWhatWasJustInserted_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    const QString a200(200, QLatin1Char('a'));
    const QString a195(195, QLatin1Char('a'));
    const QString a100(100, QLatin1Char('a'));
    const QString a95(95, QLatin1Char('a'));
    // The 201st unit typed mid-text goes, not the text's last one.
    QTest::newRow("page: one more in the middle") << 200 << a200 << 50 << "X" << a200 << 50;
    QTest::newRow("page: ten into 195 keeps five") << 200 << a195 << 195 << "0123456789" << a195 + "01234" << 200;
    QTest::newRow("page: ten into 195 mid-text") << 200 << a195 << 10 << "0123456789"
                                                 << a195.left(10) + "01234" + a195.mid(10) << 15;
    // Reaching the limit is allowed: 195 and 5 make exactly 200, so nothing is removed and the
    // cursor stays behind the inserted text.
    QTest::newRow("page: exactly 200 stays") << 200 << a195 << 0 << "bbbbb" << "bbbbb" + a195 << 5;
    QTest::newRow("dialog: one more in the middle") << 100 << a100 << 30 << "Y" << a100 << 30;
    QTest::newRow("dialog: ten into 95 at the end") << 100 << a95 << 95 << "0123456789" << a95 + "01234" << 100;
}

void tst_ChatRules::inputLimitDropsWhatWasJustInserted()
{
    QFETCH(int, limit);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, inserted);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    QTextEdit edit;
    edit.setPlainText(before);
    QTextCursor place = edit.textCursor();
    place.setPosition(cursor);
    // textCursor() returns a copy, so moving it has no effect on the editor until it is set back.
    // Without this the text would not go in at the tested position.
    edit.setTextCursor(place);
    edit.insertPlainText(inserted);
    ChatInput::enforceLimit(&edit, limit);
    QCOMPARE(edit.toPlainText(), after);
    QCOMPARE(edit.textCursor().position(), cursorAfter);
}

// Return sends even with Shift held, but Enter on the keypad is a different key and does nothing
// here. For V the modifiers must match exactly: Ctrl alone is swallowed, Ctrl with Shift is not.
void tst_ChatRules::keyActions_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<ChatInput::KeyAction>("action");
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << ChatInput::KeyAction::Send;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << ChatInput::KeyAction::Send;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << ChatInput::KeyAction::None;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << int(Qt::ControlModifier) << ChatInput::KeyAction::Swallow;
    QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << int(Qt::ControlModifier | Qt::ShiftModifier)
                                  << ChatInput::KeyAction::None;
    QTest::newRow("Shift+Insert") << int(Qt::Key_Insert) << int(Qt::ShiftModifier) << ChatInput::KeyAction::None;
    QTest::newRow("plain v") << int(Qt::Key_V) << int(Qt::NoModifier) << ChatInput::KeyAction::None;
}

void tst_ChatRules::keyActions()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(ChatInput::KeyAction, action);
    const QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ChatInput::keyAction(&press), action);
    // The same key is tried as a release, which must give None in every row; otherwise one stroke
    // would act twice.
    const QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(ChatInput::keyAction(&release), ChatInput::KeyAction::None);
}

// The copy has to fit into 160 by 90 with its proportions kept, and smaller pictures are not
// enlarged. Divisions round down: 100x400 would be 22.5 wide at height 90 and becomes 22.
void tst_ChatRules::thumbnailSizes_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("reduced");
    QTest::newRow("1920x1080") << QSize(1920, 1080) << QSize(160, 90);
    // The height is checked after the width has been reduced. 100 is over 90, but at width 160 it
    // has already shrunk to 50, so no second step follows.
    QTest::newRow("320x100") << QSize(320, 100) << QSize(160, 50);
    QTest::newRow("100x400") << QSize(100, 400) << QSize(22, 90);
    QTest::newRow("150x80 kept") << QSize(150, 80) << QSize(150, 80);
    QTest::newRow("320x90") << QSize(320, 90) << QSize(160, 45);
    QTest::newRow("100x300") << QSize(100, 300) << QSize(30, 90);
    // The second step starts again from the picture's own size, not the narrowed one.
    QTest::newRow("400x300") << QSize(400, 300) << QSize(120, 90);
}

void tst_ChatRules::thumbnailSizes()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, reduced);
    QCOMPARE(ChatUploadFiles::thumbnailSize(picture), reduced);
}

// Remove needs a course chat and a teacher or assistant, for own and others' messages alike.
// Recall needs an own message, whatever the role. The picture entries depend on content type 10
// alone, so even a user without a role gets them.
void tst_ChatRules::messageMenu_data()
{
    QTest::addColumn<bool>("courseChat");
    QTest::addColumn<CourseRole>("role");
    QTest::addColumn<bool>("own");
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("share");
    QTest::addColumn<QList<MessageEntry>>("entries");
    using E = MessageEntry;
    const CourseRole student = CourseRole::Student;
    // These four rows mark the edges of the recall time: it is open from 1 to 119 seconds and
    // closed at 0 and at 120.
    QTest::newRow("own text, 0 s") << true << student << true << 0 << 0 << false << QList<E>{};
    QTest::newRow("own text, 1 s") << true << student << true << 1 << 0 << false << QList<E>{E::Recall};
    QTest::newRow("own text, 119 s") << true << student << true << 119 << 0 << false << QList<E>{E::Recall};
    QTest::newRow("own text, 120 s") << true << student << true << 120 << 0 << false << QList<E>{};
    QTest::newRow("student, other's text") << true << student << false << 30 << 0 << false << QList<E>{};
    QTest::newRow("teacher, own picture, share")
        << true << CourseRole::Teacher << true << 30 << 10 << true
        << QList<E>{E::Remove, E::Recall, E::ShowImage, E::SaveImage, E::Share};
    QTest::newRow("assistant, other's picture")
        << true << CourseRole::Assistant << false << 30 << 10 << false << QList<E>{E::Remove, E::ShowImage, E::SaveImage};
    QTest::newRow("no role, other's picture")
        << true << CourseRole::None << false << 5 << 10 << false << QList<E>{E::ShowImage, E::SaveImage};
    // A friend or private chat has no course, so nobody removes there.
    QTest::newRow("friend chat, teacher's own") << false << CourseRole::Teacher << true << 5 << 0 << false
                                                << QList<E>{E::Recall};
}

void tst_ChatRules::messageMenu()
{
    QFETCH(bool, courseChat);
    QFETCH(CourseRole, role);
    QFETCH(bool, own);
    QFETCH(int, seconds);
    QFETCH(int, type);
    QFETCH(bool, share);
    QFETCH(QList<MessageEntry>, entries);
    ChatMenuRules::MessageFacts facts;
    facts.courseChat = courseChat;
    facts.ownRole = role;
    facts.isOwnMessage = own;
    facts.secondsSinceSent = seconds;
    facts.contentType = type;
    facts.shareAllowed = share;
    QCOMPARE(ChatMenuRules::messageEntries(facts), entries);
}

// Another member can be removed only while their role is None, so a teacher gets no RemoveMember
// for a student. With nobody selected (-1) the menu is the one for a member without a role. The
// own row follows separate rules: it never offers the profile, and leaving is offered only to role
// None.
void tst_ChatRules::memberMenu_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<CourseRole>("theirs");
    QTest::addColumn<CourseRole>("own");
    QTest::addColumn<QList<MemberEntry>>("entries");
    using E = MemberEntry;
    // Must equal the own id that memberMenu() passes as 7; otherwise the "own row" cases would be
    // treated as another member's.
    constexpr int self = 7;
    QTest::newRow("nobody selected, teacher") << -1 << CourseRole::None << CourseRole::Teacher
                                              << QList<E>{E::ShowProfile, E::ManageMembers, E::RemoveMember};
    QTest::newRow("nobody selected, student") << -1 << CourseRole::None << CourseRole::Student
                                              << QList<E>{E::ShowProfile};
    QTest::newRow("student by teacher") << 9 << CourseRole::Student << CourseRole::Teacher
                                        << QList<E>{E::ShowProfile, E::ManageMembers};
    QTest::newRow("moved-in member by assistant") << 9 << CourseRole::None << CourseRole::Assistant
                                                  << QList<E>{E::ShowProfile, E::ManageMembers, E::RemoveMember};
    QTest::newRow("own row, role none") << self << CourseRole::None << CourseRole::None << QList<E>{E::LeaveCourse};
    QTest::newRow("own row, teacher") << self << CourseRole::Teacher << CourseRole::Teacher << QList<E>{E::ManageMembers};
    QTest::newRow("own row, student") << self << CourseRole::Student << CourseRole::Student << QList<E>{};
}

void tst_ChatRules::memberMenu()
{
    QFETCH(int, selected);
    QFETCH(CourseRole, theirs);
    QFETCH(CourseRole, own);
    QFETCH(QList<MemberEntry>, entries);
    QCOMPARE(ChatMenuRules::memberEntries(selected, 7, theirs, own), entries);
}

// Each side of the viewport is decided by itself: 1200x300 is cut to 943 in width but keeps its
// height of 300. The picture is then scaled into the viewport with its proportions kept and
// fractions dropped: 300 * 943 / 1200 is 235.75 and becomes 235.
void tst_ChatRules::viewerGeometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QSize>("viewport");
    QTest::addColumn<bool>("fitMode");
    QTest::addColumn<QSize>("shown");
    QTest::addColumn<int>("x");
    QTest::newRow("800x600 fits") << QSize(800, 600) << QSize(800, 600) << false << QSize(800, 600) << 0;
    QTest::newRow("2000x1000") << QSize(2000, 1000) << QSize(943, 589) << true << QSize(943, 471) << 0;
    // The size is passed already turned. At height 589 the picture is 294 wide, and the rest of
    // the 500 is halved to centre it: (500 - 294) / 2 = 103.
    QTest::newRow("1000x500 turned") << QSize(500, 1000) << QSize(500, 589) << true << QSize(294, 589) << 103;
    QTest::newRow("only wider") << QSize(1200, 300) << QSize(943, 300) << true << QSize(943, 235) << 0;
    // The largest size tested that needs no fitting. Its viewport is bigger than the 943x589 that
    // oversized pictures get, so the two pairs of numbers must not be merged.
    QTest::newRow("961x621 exactly fits") << QSize(961, 621) << QSize(961, 621) << false << QSize(961, 621) << 0;
}

void tst_ChatRules::viewerGeometry()
{
    QFETCH(QSize, picture);
    QFETCH(QSize, viewport);
    QFETCH(bool, fitMode);
    QFETCH(QSize, shown);
    QFETCH(int, x);
    const ImageViewerGeometry::Viewport view = ImageViewerGeometry::viewport(picture);
    QCOMPARE(view.size, viewport);
    QCOMPARE(view.fitMode, fitMode);
    const ImageViewerGeometry::Fit fit = ImageViewerGeometry::fit(picture, view.size);
    QCOMPARE(fit.picture, shown);
    QCOMPARE(fit.x, x);
}

// A negative wheel delta enlarges by one percent, a positive one reduces. From 100 the limit of
// 150 is reached after 50 steps and the other 30 change nothing. The single step back must give
// 149 at once, which shows that steps beyond the limit aren't saved up. From there 139 steps lead
// to 10, and the rest stay at it.
void tst_ChatRules::wheelZoomStopsAtItsLimits()
{
    int percent = 100;
    for (int i = 0; i < 80; ++i)
        percent = ImageViewerGeometry::zoomStep(percent, -120);
    QCOMPARE(percent, 150);
    percent = ImageViewerGeometry::zoomStep(percent, 120);
    QCOMPARE(percent, 149);
    for (int i = 0; i < 200; ++i)
        percent = ImageViewerGeometry::zoomStep(percent, 120);
    QCOMPARE(percent, 10);
}

// Ids that are missing or not text become -1, and the type falls back to 0. For the option,
// "start" gives 1, "stop" 2 and other words 0. A card is valid once its content is an object with
// something in it, even if no id could be read, so valid alone doesn't promise a usable course id.
void tst_ChatRules::classroomCardContent_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("courseId");
    QTest::addColumn<int>("lessonId");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("text");
    const QString full = R"({"roomId":"2001","courseName":"数学","lessonId":"3001","sendPhone":"13800000001",)"
                         R"("classroomType":"1","duration":"15","option":"start"})";
    QTest::newRow("formal, started") << full << true << 2001 << 3001 << 1 << 1 << "王老师 (13800000001)创建了教室：数学";
    QTest::newRow("temporary, stopped") << R"({"roomId":"5","classroomType":"2","option":"stop"})" << true << 5 << -1 << 2
                                        << 2 << "王老师 ()创建了教室：";
    QTest::newRow("no type, other option") << R"({"roomId":"5","option":"later"})" << true << 5 << -1 << 0 << 0
                                           << "王老师 ()创建了教室：";
    // The platform writes every value as text; a number is no id here.
    QTest::newRow("number ids") << R"({"roomId":2001,"lessonId":3001})" << true << -1 << -1 << 0 << 0
                                << "王老师 ()创建了教室：";
    // Filling the sentence by chained arg() calls would replace a "%1" or "%2" inside a name with
    // the next value. All values have to go in at once, or without placeholders.
    QTest::newRow("names keep their percent signs") << R"({"courseName":"%1课","sendPhone":"%2"})" << true << -1 << -1
                                                    << 0 << 0 << "王老师 (%2)创建了教室：%1课";
    // Content that is no filled object still gives a sentence, with its gaps left blank.
    // classroomCardText() doesn't refuse such a card, so the caller has to look at valid.
    QTest::newRow("no JSON") << "进入教室" << false << -1 << -1 << 0 << 0 << "王老师 ()创建了教室：";
    QTest::newRow("empty object") << "{}" << false << -1 << -1 << 0 << 0 << "王老师 ()创建了教室：";
    QTest::newRow("array") << R"(["roomId"])" << false << -1 << -1 << 0 << 0 << "王老师 ()创建了教室：";
}

void tst_ChatRules::classroomCardContent()
{
    QFETCH(QString, content);
    QFETCH(bool, valid);
    QFETCH(int, courseId);
    QFETCH(int, lessonId);
    QFETCH(int, type);
    QFETCH(int, option);
    QFETCH(QString, text);
    const ChatContent::ClassroomCard card = ChatContent::classroomCard(content);
    QCOMPARE(card.valid, valid);
    QCOMPARE(card.courseId, courseId);
    QCOMPARE(card.lessonId, lessonId);
    QCOMPARE(card.classroomType, type);
    // Compared as a number so that the column can be a plain int and the enum needs no meta type
    // declaration.
    QCOMPARE(int(card.option), option);
    QCOMPARE(ChatContent::classroomCardText(QStringLiteral("王老师"), card), text);
}

KUVO_TEST_MAIN(tst_ChatRules)
#include "tst_ChatRules.moc"
