/*
 * Builds chat rows from small JSON messages and checks what their widgets show. The data rows give
 * the place (home or classroom), the sender and the message kind; ChatRowBuilder::build() turns
 * them into a row, and the tests look into it by object name and through its accessors. The
 * factory and the information row are tested without the builder. All tests rely on the global own
 * user id and data path, which initTestCase() sets before the first of them runs.
 */
#include "chat/ChatMsgFactory.h"
#include "chat/ChatRowBuilder.h"
#include "chat/WidgetChatMsgContent.h"
#include "chat/WidgetChatMsgInfo.h"
#include "chat/WidgetChatMsgListItem.h"
#include "core/LoginState.h"
#include "core/QLabelWrapable.h"
#include "core/TextWidth.h"

#include "TestMain.h"

#include <QLabel>
#include <QTemporaryDir>

#include <memory>

namespace {

constexpr int ownId = 7;
constexpr int otherId = 42;

// Ids and voice seconds are text here, while the type is a number. A test that needs another value
// replaces the field afterwards, as userTextIsPlain() does with the name.
QJsonObject message(int type, const QString &content, int sender = otherId)
{
    return {{"uuid", "u-1"},          {"roomId", "1001"},       {"sendUserId", QString::number(sender)},
            {"typeId", type},         {"content", content},     {"sendUsername", "小明"},
            {"sendUserImg", ""},      {"voiceSeconds", "75"}};
}

// Takes ownership of the object and deletes it on return, so a create call can be passed straight
// in. metaObject() is virtual, so the name is that of the object's real class, not of the
// pointer's type. A null pointer gives "null" and can be listed like a class.
QString classOf(QObject *object)
{
    std::unique_ptr<QObject> owned(object);
    return owned ? QString::fromLatin1(owned->metaObject()->className()) : QStringLiteral("null");
}

} // namespace

// Rows and content widgets of the chat lists: the factory's choice by place and side,
// what a row and its content show, and the text, picture and information rows.
class tst_ChatRows : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void factoryMapping_data();
    void factoryMapping();
    void rowShowsHeaderOfMessage_data();
    void rowShowsHeaderOfMessage();
    void contentByKindAndPlace_data();
    void contentByKindAndPlace();
    void textWrapsAtPlaceWidth_data();
    void textWrapsAtPlaceWidth();
    void ownClassroomTextKeepsMinimumWidth();
    void informationRowShowsInnerText_data();
    void informationRowShowsInnerText();
    void giftCardText_data();
    void giftCardText();
    void userTextIsPlain();

private:
    QTemporaryDir m_data;
};

void tst_ChatRows::initTestCase()
{
    g_strAppDataPath = m_data.path() + "/";
    // build() is given a sender but no side, so which rows count as own depends on this id: 7 is
    // expected at the right, 42 at the left.
    g_nUserId = ownId;
}

// Each list follows the order of the create calls in factoryMapping(): row, text, picture, voice,
// notification, gift. Names are compared exactly, letter case included, so renaming a widget class
// means changing it here too.
void tst_ChatRows::factoryMapping_data()
{
    QTest::addColumn<bool>("left");
    QTest::addColumn<bool>("out");
    QTest::addColumn<QStringList>("classes");
    QTest::newRow("home, other") << true << true
                                 << QStringList{"WidgetChatMsgItem_1", "WidgetChatMsgTextOutLeft", "WidgetChatMsgImageOutLeft",
                                                "WidgetChatMsgVoiceOutLeft", "WidgetChatMsgNotificationOutLeft",
                                                "WidgetChatMsgGiftOutLeft"};
    QTest::newRow("home, own") << false << true
                               << QStringList{"widgetchatmsgitem_2", "WidgetChatMsgTextOutRight", "WidgetChatMsgImagetOutRight",
                                              "WidgetChatMsgVoiceOutRight", "WidgetChatMsgNotificationOutRight",
                                              "WidgetChatMsgGiftOutRight"};
    // The classroom factories give null for notifications and gifts, so callers have to cope with
    // a missing widget; contentByKindAndPlace() checks that a row does.
    QTest::newRow("classroom, other") << true << false
                                      << QStringList{"WidgetChatMsgItem", "WidgetChatMsgTextInLeft", "WidgetChatMsgImageInLeft",
                                                     "WidgetChatMsgVoiceInLeft", "null", "null"};
    QTest::newRow("classroom, own") << false << false
                                    << QStringList{"WidgetChatMsgItem_right", "WidgetChatMsgTextInRight",
                                                   "WidgetChatMsgImageInRight", "WidgetChatMsgVoiceInRight", "null", "null"};
}

void tst_ChatRows::factoryMapping()
{
    QFETCH(bool, left);
    QFETCH(bool, out);
    QFETCH(QStringList, classes);
    std::unique_ptr<ChatMsgFactory> factory(ChatMsgFactory::create(left, out));
    QVERIFY(factory);
    const QStringList made{classOf(factory->createItem()),  classOf(factory->createText()),
                           classOf(factory->createImage()), classOf(factory->createVoice()),
                           classOf(factory->createNotification()), classOf(factory->createGift())};
    QCOMPARE(made, classes);
}

void tst_ChatRows::rowShowsHeaderOfMessage_data()
{
    QTest::addColumn<int>("sender");
    QTest::addColumn<bool>("out");
    QTest::addColumn<bool>("headAtRight");
    QTest::addColumn<int>("headSide");
    QTest::newRow("home, other") << otherId << true << false << 36;
    QTest::newRow("home, own") << ownId << true << true << 36;
    QTest::newRow("classroom, other") << otherId << false << false << 40;
    QTest::newRow("classroom, own") << ownId << false << true << 40;
}

void tst_ChatRows::rowShowsHeaderOfMessage()
{
    QFETCH(int, sender);
    QFETCH(bool, out);
    QFETCH(bool, headAtRight);
    QFETCH(int, headSide);
    const QDateTime time(QDate(2026, 3, 3), QTime(9, 5, 41));
    std::unique_ptr<WidgetChatMsgListItem> row(
        ChatRowBuilder::build({out, false, nullptr}, time, sender, 0, message(0, "你好", sender), true));
    QVERIFY(row);
    // The label leaves out the year and the seconds, while messageTime() must still return the
    // full value with its 41 seconds.
    QCOMPARE(row->findChild<QLabel *>("labelTime")->text(), QStringLiteral("03-03 09:05"));
    QCOMPARE(row->findChild<QLabel *>("labelName")->text(), QStringLiteral("小明"));
    QCOMPARE(row->uuid(), QStringLiteral("u-1"));
    QCOMPARE(row->senderId(), sender);
    QCOMPARE(row->messageTime(), time);
    QCOMPARE(row->contentText(), QStringLiteral("你好"));
    QCOMPARE(row->contentType(), 0);
    // Sizes and positions mean something only after the layout has run, so the row is resized and
    // shown before the head is measured.
    row->resize(700, 190);
    row->show();
    QVERIFY(QTest::qWaitForWindowExposed(row.get()));
    auto *head = row->findChild<QWidget *>("labelHead");
    QCOMPARE(head->size(), QSize(headSide, headSide));
    const QPoint headAt = head->mapTo(row.get(), QPoint());
    // widgetRight holds the content on both sides, whatever its name says: in an own row the head
    // lies to the right of it. Both points are mapped into the row because x() is relative to each
    // widget's own parent.
    const QPoint contentAt = row->findChild<QWidget *>("widgetRight")->mapTo(row.get(), QPoint());
    QCOMPARE(headAt.x() > contentAt.x(), headAtRight);
}

// A kind without content still gives a row, but with a null content widget, type -1 and no text.
// Type 100 is drawn by the text widget and yet keeps its number: contentType() gives 100, not 0.
void tst_ChatRows::contentByKindAndPlace_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("out");
    QTest::addColumn<QString>("contentClass");
    QTest::addColumn<int>("contentType");
    QTest::newRow("notice at home is text") << 100 << true << "WidgetChatMsgTextOutLeft" << 100;
    QTest::newRow("notice in classroom is text") << 100 << false << "WidgetChatMsgTextInLeft" << 100;
    QTest::newRow("picture") << 10 << true << "WidgetChatMsgImageOutLeft" << 10;
    QTest::newRow("voice in classroom") << 20 << false << "WidgetChatMsgVoiceInLeft" << 20;
    QTest::newRow("gift at home") << 50 << true << "WidgetChatMsgGiftOutLeft" << 50;
    QTest::newRow("gift in classroom: no content") << 50 << false << "" << -1;
    QTest::newRow("card in classroom: no content") << 110 << false << "" << -1;
    QTest::newRow("other kind: no content") << 61 << true << "" << -1;
}

void tst_ChatRows::contentByKindAndPlace()
{
    QFETCH(int, type);
    QFETCH(bool, out);
    QFETCH(QString, contentClass);
    QFETCH(int, contentType);
    std::unique_ptr<WidgetChatMsgListItem> row(ChatRowBuilder::build(
        {out, false, nullptr}, QDateTime::currentDateTime(), otherId, type, message(type, "x.png"), true));
    QVERIFY(row);
    WidgetChatMsgContent *content = row->contentWidget();
    QCOMPARE(content ? QString::fromLatin1(content->metaObject()->className()) : QString(), contentClass);
    QCOMPARE(row->contentType(), contentType);
    QCOMPARE(row->contentText(), content ? QStringLiteral("x.png") : QString());
    if (content)
        QCOMPARE(content->parent(), row->findChild<QWidget *>("widgetRight"));
}

// Limits in pixels. The place decides before the kind of chat: the classroom row is a course chat
// too, yet its limit is 250, not the 500 of a course chat at home.
void tst_ChatRows::textWrapsAtPlaceWidth_data()
{
    QTest::addColumn<bool>("out");
    QTest::addColumn<bool>("courseChat");
    QTest::addColumn<int>("width");
    QTest::newRow("friend chat") << true << false << 700;
    QTest::newRow("course chat") << true << true << 500;
    QTest::newRow("classroom") << false << true << 250;
}

void tst_ChatRows::textWrapsAtPlaceWidth()
{
    QFETCH(bool, out);
    QFETCH(bool, courseChat);
    QFETCH(int, width);
    QString text;
    // A thousand characters without a space, so breaks can't rely on word ends, and wide and
    // narrow characters alternate, so counting characters isn't enough.
    for (int i = 0; i < 250; ++i)
        text += QStringLiteral("中文ab");
    std::unique_ptr<WidgetChatMsgListItem> row(
        ChatRowBuilder::build({out, courseChat, nullptr}, QDateTime::currentDateTime(), otherId, 0, message(0, text), true));
    auto *label = row->findChild<QLabelWrapable *>("labelText");
    QVERIFY(label);
    const QFont font = TextWidth::measuringFont(label->font());
    const int wide = TextWidth::of(font, QStringLiteral("中"));
    const QStringList lines = label->text().split('\n');
    // With a single line the loop below would check nothing, and the test would pass without any
    // wrapping.
    QVERIFY(lines.size() > 2);
    // Wrapping may only add line feeds; without them the text must come back with nothing lost or
    // doubled.
    QCOMPARE(lines.join(QString()), text);
    // The last line is left out because it holds the remainder and may be short. If a wide
    // character measures 14 pixels, the other lines at limit 250 must be 195 to 250 wide.
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const int lineWidth = TextWidth::of(font, lines.at(i));
        QVERIFY2(lineWidth <= width, qPrintable(QString::number(lineWidth)));
        // Lines fill the width, so a narrower rule would show here.
        QVERIFY2(lineWidth > width - 4 * wide, qPrintable(QString::number(lineWidth)));
    }
}

// One character is far narrower than 220 pixels, so only a minimum width can satisfy this. The
// width is read after the row is shown, when the layout has set it.
void tst_ChatRows::ownClassroomTextKeepsMinimumWidth()
{
    std::unique_ptr<WidgetChatMsgListItem> row(
        ChatRowBuilder::build({false, false, nullptr}, QDateTime::currentDateTime(), ownId, 0, message(0, "好", ownId), true));
    row->show();
    QVERIFY(QTest::qWaitForWindowExposed(row.get()));
    QVERIFY(row->findChild<QLabel *>("labelText")->width() >= 220);
}

// The content of this message is itself JSON, and the label shows the text inside it. Content that
// doesn't parse leaves the label empty instead of appearing raw.
void tst_ChatRows::informationRowShowsInnerText_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("shown");
    QTest::newRow("removal notice") << R"({"content":"老师删除了一条消息","uuid":"u-9"})" << "老师删除了一条消息";
    QTest::newRow("no json") << "老师删除了一条消息" << "";
}

void tst_ChatRows::informationRowShowsInnerText()
{
    QFETCH(QString, content);
    QFETCH(QString, shown);
    WidgetChatMsgInfo info;
    // The row keeps the outer "u-1", not the "u-9" inside the content, and reports -1 although the
    // message type is 207, like a row without content.
    info.setMessage(QDateTime::currentDateTime(), otherId, message(207, content));
    QCOMPARE(info.findChild<QLabel *>("labelInfo")->text(), shown);
    QCOMPARE(info.uuid(), QStringLiteral("u-1"));
    QCOMPARE(info.contentType(), -1);
}

// The names come from the gift's own JSON: the text starts with A, not with the sender name of the
// message around it. The placeholder is in none of the messages, so it is what the label held
// before, left in place when the content gives no gift.
void tst_ChatRows::giftCardText_data()
{
    QTest::addColumn<int>("sender");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("shown");
    const QString gift = R"({"sendUsername":"A","reviceUsername":"B","giftName":"鲜花","giftCount":"3","giftId":"1","giftUrl":""})";
    QTest::newRow("other's card") << otherId << gift << "A送给B\n3个鲜花";
    QTest::newRow("own card, same text") << ownId << gift << "A送给B\n3个鲜花";
    QTest::newRow("empty object keeps placeholder") << otherId << "{}" << "测试文字";
    QTest::newRow("array keeps placeholder") << otherId << "[1]" << "测试文字";
    QTest::newRow("garbage keeps placeholder") << ownId << "鲜花" << "测试文字";
}

void tst_ChatRows::giftCardText()
{
    QFETCH(int, sender);
    QFETCH(QString, content);
    QFETCH(QString, shown);
    std::unique_ptr<WidgetChatMsgListItem> row(
        ChatRowBuilder::build({true, false, nullptr}, QDateTime::currentDateTime(), sender, 50, message(50, content, sender), true));
    QCOMPARE(row->findChild<QLabel *>("labelGiftRemark")->text(), shown);
    QVERIFY(row->findChild<QLabel *>("labelGiftImg")->pixmap(Qt::ReturnByValue).isNull());
}

// A QLabel guesses the format by default (Qt::AutoText) and would turn the tags into a bold word.
// A label that shows users' text needs Qt::PlainText set and a place in the list below.
void tst_ChatRows::userTextIsPlain()
{
    // Names and texts are the users' own: markup in them shows as typed.
    QJsonObject hostile = message(0, "<b>bold</b>");
    hostile.insert("sendUsername", "<img src=x>");
    std::unique_ptr<WidgetChatMsgListItem> row(
        ChatRowBuilder::build({true, false, nullptr}, QDateTime::currentDateTime(), otherId, 0, hostile, true));
    for (const char *name : {"labelName", "labelText"})
        QCOMPARE(row->findChild<QLabel *>(name)->textFormat(), Qt::PlainText);
}

KUVO_TEST_MAIN(tst_ChatRows)
#include "tst_ChatRows.moc"
