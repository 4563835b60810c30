/*
 * Builds single friend rows and reads back the labels inside them, found by object name. One label
 * serves two purposes: it shows the masked phone number after construction and the preview once
 * setLastMessage() has run. The rows are never shown on screen and have no parent, so each test
 * keeps its row in a unique_ptr.
 */
#include "social/WidgetFriend.h"
#include "core/ChatMessageType.h"
#include "core/Startup.h"

#include "TestMain.h"

#include <QLabel>

// One row of the friend list: the second line, the badge and the time.
class tst_WidgetFriend : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void previewOfEveryKind_data();
    void previewOfEveryKind();
    void phoneMaskedByLength_data();
    void phoneMaskedByLength();
    void badge_data();
    void badge();
    void lastMessageTime();

private:
    static WidgetFriend *row(const QString &phone = "13800000001", int unread = 0,
                             const QDateTime &lastTime = QDateTime());
    // findChild returns null unless both name and type match, and the callers use the result
    // directly. The names passed in must therefore follow the object names in the widget.
    template <typename T> static T *child(QWidget *row, const char *name)
    {
        return row->findChild<T *>(QString::fromLatin1(name));
    }
};

// Runs once before the first test, so the folders are set before a row is built.
void tst_WidgetFriend::initTestCase()
{
    Startup::setFolders();
}

// The caller owns the returned row. The default lastTime is an invalid QDateTime, which stands for
// no message yet.
WidgetFriend *tst_WidgetFriend::row(const QString &phone, int unread, const QDateTime &lastTime)
{
    return new WidgetFriend(7, QString(), QStringLiteral("小王"), phone, unread, lastTime);
}

void tst_WidgetFriend::previewOfEveryKind_data()
{
    // An int, not the enum, so that a row can hold a number outside the list, such as 12345.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("preview");
    QTest::newRow("text") << int(ChatText) << "" << "明天见";
    QTest::newRow("picture") << int(ChatPicture) << "" << "【图片】";
    QTest::newRow("voice") << int(ChatVoice) << "" << "【音频】";
    QTest::newRow("gift") << int(ChatGift) << "" << "【礼物】";
    QTest::newRow("class stopped") << int(ChatClassroomCard) << "stop" << "【停课通知】";
    QTest::newRow("class started") << int(ChatClassroomCard) << "start" << "【开课通知】";
    // The option must be one of the two known words. Another one leaves the preview empty and does
    // not fall back to a general card text.
    QTest::newRow("classroom card, other option") << int(ChatClassroomCard) << "pause" << "";
    QTest::newRow("picture ignores the option") << int(ChatPicture) << "stop" << "【图片】";
    // Every other kind has no preview.
    for (const ChatMessageType type :
         {ChatMemberRemoved, ChatMembersChanged, ChatNoticeCard, ChatNews, ChatRecall, ChatAnswerCard203,
          ChatAnswerCard205, ChatAnswerCard206, ChatRemovedByTeacher, ChatOtherClassroomAnswers,
          ChatRoomFrozen, ChatAssistantsChanged, ChatTeacherChanged, ChatCloudDiskChanged,
          ChatBalanceChanged, ChatWeChatBound, ChatFriendDeleted, ChatCouponReceived, ChatUnknown})
        QTest::newRow(qPrintable(QString("kind %1").arg(int(type)))) << int(type) << "" << "";
    QTest::newRow("a kind outside the list") << 12345 << "" << "";
}

// Checks the static function first, then the label. The label held the masked phone before, so the
// rows with an empty preview also prove that setLastMessage() clears it.
void tst_WidgetFriend::previewOfEveryKind()
{
    QFETCH(int, type);
    QFETCH(QString, option);
    QFETCH(QString, preview);
    QCOMPARE(WidgetFriend::previewText(type, QStringLiteral("明天见"), option), preview);
    std::unique_ptr<WidgetFriend> friendRow(row());
    friendRow->setLastMessage(type, QStringLiteral("明天见"), QString(), option);
    // A preview cut to the line's width carries the whole text as its tooltip.
    const QLabel *line = child<QLabel>(friendRow.get(), "LabelMobileNumber");
    QCOMPARE(line->toolTip().isEmpty() ? line->text() : line->toolTip(), preview);
}

// From three characters on, the first three are kept, four stars follow, and then comes everything
// from the eighth character. Eleven digits thus end in 0001 and twelve in 00012, while seven leave
// nothing after the stars.
void tst_WidgetFriend::phoneMaskedByLength_data()
{
    QTest::addColumn<QString>("phone");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("two") << "13" << "13";
    QTest::newRow("three") << "138" << "138****";
    QTest::newRow("six") << "138001" << "138****";
    QTest::newRow("seven") << "1380012" << "138****";
    QTest::newRow("eleven") << "13800000001" << "138****0001";
    QTest::newRow("twelve") << "138000000012" << "138****00012";
}

void tst_WidgetFriend::phoneMaskedByLength()
{
    QFETCH(QString, phone);
    QFETCH(QString, shown);
    std::unique_ptr<WidgetFriend> friendRow(row(phone));
    QCOMPARE(child<QLabel>(friendRow.get(), "LabelMobileNumber")->text(), shown);
}

void tst_WidgetFriend::badge_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("text");   // empty: no badge
    QTest::newRow("none") << 0 << "";
    QTest::newRow("negative") << -3 << "";
    QTest::newRow("one") << 1 << "1";
    QTest::newRow("99") << 99 << "99";
    QTest::newRow("100") << 100 << "99+";
    QTest::newRow("many") << 12345 << "99+";
}

void tst_WidgetFriend::badge()
{
    QFETCH(int, unread);
    QFETCH(QString, text);
    std::unique_ptr<WidgetFriend> friendRow(row("13800000001", unread));
    auto *badge = child<QLabel>(friendRow.get(), "LabelUnread");
    // isHidden() tells the badge's own state. isVisible() would be false in every case, since the
    // row itself is never shown.
    QCOMPARE(!badge->isHidden(), !text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(badge->text(), text);
    // Cleared and raised again, the count starts from nothing.
    friendRow->clearUnread();
    QVERIFY(badge->isHidden());
    // Even after 12345 unread messages the next one reads 1, so clearing must reset the number and
    // not only hide the label.
    friendRow->addUnread();
    QVERIFY(!badge->isHidden());
    QCOMPARE(badge->text(), QStringLiteral("1"));
}

void tst_WidgetFriend::lastMessageTime()
{
    std::unique_ptr<WidgetFriend> friendRow(row("13800000001", 0, QDateTime(QDate(2026, 5, 1), QTime(8, 5))));
    auto *time = child<QLabel>(friendRow.get(), "LabelLastTime");
    QCOMPARE(time->text(), QStringLiteral("08:05"));
    // A message that brings no time leaves the earlier 08:05 standing instead of blanking it.
    friendRow->setLastMessage(ChatNoticeCard, QString(), QString(), QString());
    QCOMPARE(time->text(), QStringLiteral("08:05"));
    friendRow->setLastMessage(ChatText, QStringLiteral("好"), QStringLiteral("09:30"), QString());
    QCOMPARE(time->text(), QStringLiteral("09:30"));
    std::unique_ptr<WidgetFriend> withoutTime(row());
    QCOMPARE(child<QLabel>(withoutTime.get(), "LabelLastTime")->text(), QString());
}

KUVO_TEST_MAIN(tst_WidgetFriend)
#include "tst_WidgetFriend.moc"
