/*
 * Tests the search row at two levels: its static text functions with a fixed current time, and the
 * friend application by clicking the real button and reading what the simulated platform received.
 * The platform is built once and shared, so init() clears its recorded requests before each test
 * and each data row, and the request counts start from zero. Replies are scripted before the click
 * that needs them.
 */
#include "social/WidgetSearchFriend.h"
#include "core/LoginState.h"
#include "home/DialogHomePage.h"

#include "AccountPlatform.h"
#include "ModalCloser.h"
#include "NoticeRecorder.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>

// Lets a whole scripted reply be a data column.
Q_DECLARE_METATYPE(FakeReply)

// One row of the user search: its property line, and the friend application of the seed
// teacher 1001 to the student 1002 on the simulated platform.
class tst_WidgetSearchFriend : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ageInWholePlatformYears_data();
    void ageInWholePlatformYears();
    void propertyLine_data();
    void propertyLine();
    void applicationIsSignedAndConfirmedFirst();
    void applicationReply_data();
    void applicationReply();

private:
    // Clicks "加为好友" and answers the confirmation with `button`.
    static void apply(WidgetSearchFriend &row, const char *button);
    static QJsonObject record() { return {{"uiId", 1002}, {"nickName", "李同学"}, {"isFriend", 0}}; }

    std::unique_ptr<AccountPlatform> m_world;
};

// A failure here makes Qt skip all the tests, so none of them has to check the platform again.
void tst_WidgetSearchFriend::initTestCase()
{
    m_world = std::make_unique<AccountPlatform>();
    QVERIFY(m_world->isReady());
}

void tst_WidgetSearchFriend::init()
{
    m_world->platform.clearRequests();
    g_nUserId = 1001;
}

void tst_WidgetSearchFriend::cleanup()
{
    AccountPlatform::closeWindows();
}

void tst_WidgetSearchFriend::ageInWholePlatformYears_data()
{
    // Must be the same moment as in ageInWholePlatformYears(), because the birthdays are counted
    // back from it.
    const QDateTime now(QDate(2026, 12, 17), QTime(11, 0));
    // The platform's year is 31558150 seconds, a little longer than 365.25 days.
    constexpr qint64 kYear = 31558150;
    QTest::addColumn<QString>("birthday");
    QTest::addColumn<qint64>("age");
    const auto before = [&now](qint64 seconds) {
        return now.addSecs(-seconds).toString("yyyy-MM-dd hh:mm:ss");
    };
    QTest::newRow("twenty platform years") << before(20 * kYear) << qint64(20);
    // Years are cut, not rounded: a single second short of twenty gives 19.
    QTest::newRow("a second short of twenty") << before(20 * kYear - 1) << qint64(19);
    // The platform's year is 550 seconds longer than 365.25 days. Over twenty years that makes
    // 11000 seconds, so this birthday still falls short.
    QTest::newRow("twenty years of 365.25 days") << before(qint64(20 * 365.25 * 86400)) << qint64(19);
    QTest::newRow("twenty calendar years less a day")
        << now.addYears(-20).addDays(1).toString("yyyy-MM-dd hh:mm:ss") << qint64(19);
    // Without a time of day the birthday is not read, and the age is 0 instead of 26.
    QTest::newRow("a date without time") << "2000-01-01" << qint64(0);
    QTest::newRow("empty") << "" << qint64(0);
    // Half a year in the future gives 0, never a negative age.
    QTest::newRow("born later") << now.addSecs(kYear / 2).toString("yyyy-MM-dd hh:mm:ss") << qint64(0);
}

void tst_WidgetSearchFriend::ageInWholePlatformYears()
{
    QFETCH(QString, birthday);
    QFETCH(qint64, age);
    QCOMPARE(WidgetSearchFriend::ageInYears(birthday, QDateTime(QDate(2026, 12, 17), QTime(11, 0))), age);
}

void tst_WidgetSearchFriend::propertyLine_data()
{
    QTest::addColumn<QJsonObject>("user");
    QTest::addColumn<QString>("line");
    const QString eight(8, ' ');
    const QString four(4, ' ');
    const QString born31 = QStringLiteral("1995-06-01 00:00:00");
    QTest::newRow("man of 31") << QJsonObject{{"sex", 1}, {"birthday", born31}, {"area", "浙江"}, {"city", "宁波"}}
                               << "男" + eight + "31" + eight + "浙江" + four + "宁波";
    // Missing area and city leave their separators in place, so the line ends in twelve blanks.
    // Nothing is trimmed.
    QTest::newRow("woman, no region") << QJsonObject{{"sex", 2}, {"birthday", born31}}
                                      << "女" + eight + "31" + eight + four;
    // A missing sex reads like 2, and a missing birthday shows as age 0.
    QTest::newRow("no sex, no birthday") << QJsonObject{{"area", "北京"}, {"city", "北京"}}
                                         << "女" + eight + "0" + eight + "北京" + four + "北京";
}

void tst_WidgetSearchFriend::propertyLine()
{
    QFETCH(QJsonObject, user);
    QFETCH(QString, line);
    QCOMPARE(WidgetSearchFriend::propertyLine(user, QDateTime(QDate(2026, 12, 17), QTime(11, 0))), line);
}

// The answer has to be arranged before the click, because the confirmation comes up in the course
// of it.
void tst_WidgetSearchFriend::apply(WidgetSearchFriend &row, const char *button)
{
    ModalCloser::clickButton(QString::fromLatin1(button));
    QTest::mouseClick(row.findChild<QPushButton *>("PButtonAddFriend"), Qt::LeftButton);
}

void tst_WidgetSearchFriend::applicationIsSignedAndConfirmedFirst()
{
    WidgetSearchFriend row(record());
    // Cancelling goes first: a request sent in spite of it would be counted along with the one
    // that follows OK.
    apply(row, "PButtonCancel");
    apply(row, "PButtonOk");
    QTRY_COMPARE(m_world->requests("aas", "user", "saveOrUpdateApply").size(), 1);
    const FakeRequest sent = m_world->requests("aas", "user", "saveOrUpdateApply").first();
    QVERIFY(sent.isSignValid);
    // The signature was checked above and is taken out, so that the rest can be compared exactly.
    // An extra parameter fails too, and the ids must be sent as strings.
    QJsonObject params = sent.params;
    params.remove("sign");
    QCOMPARE(params, (QJsonObject{{"applyStatus", "1"}, {"applyUiId", "1001"}, {"flag", "1"},
                                  {"safUiId", "1002"}}));
}

void tst_WidgetSearchFriend::applicationReply_data()
{
    QTest::addColumn<FakeReply>("reply");
    QTest::addColumn<QString>("notice");    // empty: none, and the news dot shows
    QTest::newRow("no answer") << FakeReply::status(502) << "网络异常，发送好友申请失败！";
    QTest::newRow("refused") << FakeReply::json(FakePlatform::errorReply("对方已是好友")) << "对方已是好友";
    QTest::newRow("platform's word")
        << FakeReply::json(FakePlatform::okReply(QJsonObject{{"sucMsg", "申请已发送"}})) << "申请已发送";
    // Success with an empty sucMsg is the one case that shows the dot. With a text, as in the row
    // above, the text is shown instead.
    QTest::newRow("sent quietly") << FakeReply::json(FakePlatform::okReply(QJsonObject{{"sucMsg", ""}})) << "";
}

void tst_WidgetSearchFriend::applicationReply()
{
    QFETCH(FakeReply, reply);
    QFETCH(QString, notice);
    // The home window's own count of unread news says none, so only the row can show
    // the dot.
    m_world->platform.script("cds", "notice", "queryNotReadCountByUiId",
                             FakeReply::json(FakePlatform::okReply(QJsonObject{{"num", 0}})));
    auto *home = new DialogHomePage();
    // The row is given only the user's record, so this global is its way to the home window and
    // the dot.
    g_pHomePage = home;
    QTRY_COMPARE(m_world->requests("cds", "notice", "queryNotReadCountByUiId").size(), 1);
    auto *dot = home->findChild<QLabel *>("labelReadFlag");

    m_world->platform.script("aas", "user", "saveOrUpdateApply", reply);
    WidgetSearchFriend row(record());
    apply(row, "PButtonOk");
    auto *button = row.findChild<QPushButton *>("PButtonAddFriend");
    // The button stays disabled while the application is under way and must come back after every
    // reply, failures included. The recorder is created before the event loop runs again, in time
    // for the reply's notice.
    QVERIFY(!button->isEnabled());
    NoticeRecorder notices;
    QTRY_VERIFY(button->isEnabled());
    QTRY_COMPARE(notices.texts(), notice.isEmpty() ? QStringList() : QStringList{notice});
    QCOMPARE(!dot->isHidden(), notice.isEmpty());
}

KUVO_TEST_MAIN(tst_WidgetSearchFriend)
#include "tst_WidgetSearchFriend.moc"
