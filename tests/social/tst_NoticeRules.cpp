/*
 * Feeds JSON notices and typed phone lists to NoticeRecord, NoticeMenu and InvitationCheck and
 * compares what comes back, through Qt's data-driven tests. Each _data() function declares columns
 * and rows, and Qt runs the slot of the same name once per row, where QFETCH reads the columns
 * back by name and type. A notice always goes through NoticeRecord::fromJson first, and the record
 * then gives the menu, the status or the fields to compare. No state passes from one row to the
 * next, so rows can be added or moved freely.
 */
#include "social/InvitationCheck.h"
#include "social/NoticeMenu.h"
#include "social/NoticeRecord.h"

#include "TestMain.h"

#include <QJsonDocument>

using NoticeMenu::Entry;
// addColumn and QFETCH store values by metatype, so both types must be declared here, at namespace
// scope, before a test uses them as a column.
Q_DECLARE_METATYPE(QList<Entry>)
Q_DECLARE_METATYPE(InvitationCheck::Problem)

// The rules of the message centre's rows and of the SMS invitation, without windows.
// The current user is 1001 throughout.
class tst_NoticeRules : public QObject
{
    Q_OBJECT
private slots:
    void menuByTypeAndState_data();
    void menuByTypeAndState();
    void statusShown_data();
    void statusShown();
    void readsTheFieldsOfItsType_data();
    void readsTheFieldsOfItsType();
    void freezeRecordOnlyFromAnObject_data();
    void freezeRecordOnlyFromAnObject();
    void invitationCounts_data();
    void invitationCounts();
    void invitationChecks_data();
    void invitationChecks();

private:
    // The JSON rows and the calls under test share this constant: a row says "me" with it and
    // "somebody else" with another id such as 1004.
    static constexpr int kMe = 1001;
};

// The order within each expected list matters, since the lists are compared element by element.
// Delete closes every one of them.
void tst_NoticeRules::menuByTypeAndState_data()
{
    QTest::addColumn<QJsonObject>("notice");
    QTest::addColumn<QList<Entry>>("entries");
    const QList<Entry> onlyDelete{Entry::Delete};
    // General notices: a friend application first, then a course application, then the
    // one text that leads to the recharge centre.
    QTest::newRow("1 friend application agreed")
        << QJsonObject{{"sunType", 1}, {"safId", 9}, {"applyStatus", 2}}
        << QList<Entry>{Entry::FriendAnswer, Entry::UserInfo, Entry::Delete};
    // Both applications are present and the friend one wins: cajStatus 2 would add CourseAnswer,
    // as in the next row, but safId is set, so only the waiting applyStatus counts.
    QTest::newRow("1 friend application waiting")
        << QJsonObject{{"sunType", 1}, {"safId", 9}, {"applyStatus", 1}, {"cajId", 4}, {"cajStatus", 2}}
        << QList<Entry>{Entry::UserInfo, Entry::Delete};
    QTest::newRow("1 course application agreed") << QJsonObject{{"sunType", 1}, {"cajId", 4}, {"cajStatus", 2}}
                                                 << QList<Entry>{Entry::CourseAnswer, Entry::Delete};
    QTest::newRow("1 course application refused")
        << QJsonObject{{"sunType", 1}, {"cajId", 4}, {"cajStatus", 3}} << onlyDelete;
    QTest::newRow("1 low balance") << QJsonObject{{"sunType", 1}, {"sunContent", "余额不足，请充值！"}}
                                   << QList<Entry>{Entry::RechargeCentre, Entry::Delete};
    // The text must be equal as a whole. Here it merely ends with the words of the row above, and
    // the recharge entry stays away.
    QTest::newRow("1 text only containing low balance")
        << QJsonObject{{"sunType", 1}, {"sunContent", "您的余额不足，请充值！"}} << onlyDelete;
    // The cajId makes this a course application, so the text is not consulted, although it is the
    // exact one. Without an agreed cajStatus only Delete remains.
    QTest::newRow("1 low balance with an application id")
        << QJsonObject{{"sunType", 1}, {"cajId", 4}, {"sunContent", "余额不足，请充值！"}} << onlyDelete;
    // Friend applications: only their target answers them while they wait.
    QTest::newRow("2 waiting for me")
        << QJsonObject{{"sunType", 2}, {"applyStatus", 1}, {"safUiId", kMe}, {"applyUiId", 1004}}
        << QList<Entry>{Entry::FriendAgree, Entry::FriendRefuse, Entry::UserInfo, Entry::Delete};
    // Same type and status as the row above with the two ids swapped: the applicant cannot answer
    // his own application.
    QTest::newRow("2 mine waiting for another")
        << QJsonObject{{"sunType", 2}, {"applyStatus", 1}, {"safUiId", 1004}, {"applyUiId", kMe}}
        << QList<Entry>{Entry::UserInfo, Entry::Delete};
    QTest::newRow("2 agreed") << QJsonObject{{"sunType", 2}, {"applyStatus", 2}, {"safUiId", kMe}}
                              << QList<Entry>{Entry::FriendAnswer, Entry::UserInfo, Entry::Delete};
    QTest::newRow("2 refused") << QJsonObject{{"sunType", 2}, {"applyStatus", 3}, {"safUiId", kMe}}
                               << QList<Entry>{Entry::UserInfo, Entry::Delete};
    // Course applications: everybody but the applicant answers them while they wait.
    QTest::newRow("3 waiting, another applied") << QJsonObject{{"sunType", 3}, {"cajStatus", 1}, {"applyUiId", 1005}}
                                                << QList<Entry>{Entry::CourseAgree, Entry::CourseRefuse, Entry::Delete};
    QTest::newRow("3 waiting, I applied") << QJsonObject{{"sunType", 3}, {"cajStatus", 1}, {"applyUiId", kMe}}
                                          << onlyDelete;
    QTest::newRow("3 agreed") << QJsonObject{{"sunType", 3}, {"cajStatus", 2}, {"applyUiId", 1005}}
                              << QList<Entry>{Entry::CourseAnswer, Entry::Delete};
    // A status other than 1 and 2 offers no course entry, even though another user applied.
    QTest::newRow("3 unknown status") << QJsonObject{{"sunType", 3}, {"cajStatus", 4}, {"applyUiId", 1005}}
                                      << onlyDelete;
    QTest::newRow("4") << QJsonObject{{"sunType", 4}} << QList<Entry>{Entry::CourseAnswer, Entry::Delete};
    QTest::newRow("5") << QJsonObject{{"sunType", 5}} << QList<Entry>{Entry::CourseAnswer, Entry::Delete};
    QTest::newRow("6") << QJsonObject{{"sunType", 6}} << QList<Entry>{Entry::FriendAnswer, Entry::Delete};
    // For type 7 the text decides, and here the words may have others around them. The row for
    // type 9 also says 开课啦 and gets only Delete, so the words alone are not enough.
    QTest::newRow("7 class starts") << QJsonObject{{"sunType", 7}, {"sunContent", "数学课开课啦，快来"}}
                                    << QList<Entry>{Entry::EnterClassroom, Entry::Delete};
    QTest::newRow("7 other") << QJsonObject{{"sunType", 7}, {"sunContent", "课节时间调整"}} << onlyDelete;
    QTest::newRow("9") << QJsonObject{{"sunType", 9}, {"sunContent", "开课啦"}} << onlyDelete;
    QTest::newRow("no type") << QJsonObject{} << onlyDelete;
}

void tst_NoticeRules::menuByTypeAndState()
{
    QFETCH(QJsonObject, notice);
    QFETCH(QList<Entry>, entries);
    QCOMPARE(NoticeMenu::entriesOf(NoticeRecord::fromJson(notice), kMe), entries);
}

// Rows that set more than one field, or a field foreign to the type, check which status is picked
// and not merely how it is worded.
void tst_NoticeRules::statusShown_data()
{
    QTest::addColumn<QJsonObject>("notice");
    QTest::addColumn<QString>("status");
    // safId selects applyStatus 1, hence 等待同意. Reading cajStatus 2 instead would give 已同意.
    QTest::newRow("1 friend waiting") << QJsonObject{{"sunType", 1}, {"safId", 9}, {"applyStatus", 1}, {"cajStatus", 2}}
                                      << "等待同意";
    QTest::newRow("1 course agreed") << QJsonObject{{"sunType", 1}, {"cajId", 4}, {"cajStatus", 2}} << "已同意";
    // Without safId or cajId the notice is no application, so its applyStatus 2 stays unshown.
    QTest::newRow("1 neither") << QJsonObject{{"sunType", 1}, {"applyStatus", 2}} << "";
    QTest::newRow("2 refused") << QJsonObject{{"sunType", 2}, {"applyStatus", 3}} << "已拒绝";
    QTest::newRow("2 unknown code") << QJsonObject{{"sunType", 2}, {"applyStatus", 7}} << "";
    QTest::newRow("3 waiting") << QJsonObject{{"sunType", 3}, {"cajStatus", 1}} << "等待同意";
    QTest::newRow("4 has none") << QJsonObject{{"sunType", 4}, {"cajStatus", 1}} << "";
}

// Two steps are chained: shownStatus() picks the code and statusText() words it. A failing row can
// come from either.
void tst_NoticeRules::statusShown()
{
    QFETCH(QJsonObject, notice);
    QFETCH(QString, status);
    QCOMPARE(NoticeMenu::statusText(NoticeRecord::fromJson(notice).shownStatus()), status);
}

// In the expected values -1 means no course or no other party, and an empty date means that the
// notice had no createTime.
void tst_NoticeRules::readsTheFieldsOfItsType_data()
{
    QTest::addColumn<QJsonObject>("notice");
    QTest::addColumn<int>("courseId");
    QTest::addColumn<bool>("addsAnswerCourse");
    QTest::addColumn<int>("otherParty");   // of the current user
    QTest::addColumn<QString>("date");
    // ciId 9 is a decoy: an agreed type 3 must take its course from applyCiId. The time of day is
    // cut from createTime.
    QTest::newRow("3 agreed adds its course")
        << QJsonObject{{"sunType", 3}, {"cajStatus", 2}, {"applyCiId", 2001}, {"ciId", 9}, {"createTime", "2026-12-17 10:00:00"}}
        << 2001 << true << -1 << "2026-12-17";
    // The course is read while the application waits, but it is not yet one to add: that takes
    // cajStatus 2.
    QTest::newRow("3 waiting adds none") << QJsonObject{{"sunType", 3}, {"cajStatus", 1}, {"applyCiId", 2001}}
                                         << 2001 << false << -1 << "";
    QTest::newRow("4 adds its ciId") << QJsonObject{{"sunType", 4}, {"ciId", 2002}, {"createTime", "2026-12-16"}}
                                     << 2002 << true << -1 << "2026-12-16";
    // The same key changes meaning with the type: cajId is the course here, while in the next row
    // cajId 7 marks an application and the course comes from applyCiId.
    QTest::newRow("5 names its course in cajId") << QJsonObject{{"sunType", 5}, {"cajId", 2001}, {"ciId", 9}}
                                                 << 2001 << false << -1 << "";
    QTest::newRow("1 course agreed reads applyCiId") << QJsonObject{{"sunType", 1}, {"cajId", 7}, {"cajStatus", 2}, {"applyCiId", 2002}}
                                                     << 2002 << false << -1 << "";
    QTest::newRow("1 friend, applied to me")
        << QJsonObject{{"sunType", 1}, {"safId", 9}, {"safUiId", kMe}, {"applyUiId", 1004}} << -1 << false << 1004 << "";
    QTest::newRow("1 friend, I applied")
        << QJsonObject{{"sunType", 1}, {"safId", 9}, {"safUiId", 1007}, {"applyUiId", kMe}} << -1 << false << 1007 << "";
    QTest::newRow("2 applied to me") << QJsonObject{{"sunType", 2}, {"safUiId", kMe}, {"applyUiId", 1004}}
                                     << -1 << false << 1004 << "";
    // QJsonValue::toInt() does not convert strings, so "2002" becomes 0, neither 2002 nor -1, and
    // the notice still counts as adding a course.
    QTest::newRow("textual numbers read as 0") << QJsonObject{{"sunType", 4}, {"ciId", "2002"}} << 0 << true << -1 << "";
}

void tst_NoticeRules::readsTheFieldsOfItsType()
{
    QFETCH(QJsonObject, notice);
    QFETCH(int, courseId);
    QFETCH(bool, addsAnswerCourse);
    QFETCH(int, otherParty);
    QFETCH(QString, date);
    const NoticeRecord record = NoticeRecord::fromJson(notice);
    QCOMPARE(record.courseId, courseId);
    QCOMPARE(record.addsAnswerCourse, addsAnswerCourse);
    QCOMPARE(record.otherParty(kMe), otherParty);
    QCOMPARE(record.dateText, date);
}

void tst_NoticeRules::freezeRecordOnlyFromAnObject_data()
{
    QTest::addColumn<QString>("sunContent");
    QTest::addColumn<QString>("ciName");
    QTest::newRow("object") << R"({"ciName":"几何","cpiName":"三角形"})" << "几何";
    QTest::newRow("array") << R"([{"ciName":"几何"}])" << "";
    QTest::newRow("plain text") << "课节已冻结" << "";
    // The closing brace is missing, so parsing fails and nothing of the readable beginning is
    // kept.
    QTest::newRow("cut short") << R"({"ciName":"几何")" << "";
    QTest::newRow("empty") << "" << "";
}

// An empty object yields an undefined value for "ciName", and toString() turns that into an empty
// string. This is why the rows that are no object expect "".
void tst_NoticeRules::freezeRecordOnlyFromAnObject()
{
    QFETCH(QString, sunContent);
    QFETCH(QString, ciName);
    QCOMPARE(NoticeRecord::freezeRecordOf(sunContent).value("ciName").toString(), ciName);
}

// The count is the number of ASCII commas plus one, whatever stands between them: ",," has two
// commas and gives 3.
void tst_NoticeRules::invitationCounts_data()
{
    QTest::addColumn<QString>("phones");
    QTest::addColumn<int>("count");
    QTest::newRow("one") << "13800000001" << 1;
    QTest::newRow("two") << "13800000001,13800000002" << 2;
    QTest::newRow("trailing comma counts one more") << "13800000001,13800000002," << 3;
    QTest::newRow("full-width comma separates nothing") << "13800000001，13800000002" << 1;
    QTest::newRow("empty pieces count") << ",," << 3;
}

void tst_NoticeRules::invitationCounts()
{
    QFETCH(QString, phones);
    QFETCH(int, count);
    QCOMPARE(InvitationCheck::numberCount(phones), count);
}

// The cost is the numbers beyond the free ones times the price, and it may equal the balance but
// not exceed it.
void tst_NoticeRules::invitationChecks_data()
{
    QTest::addColumn<int>("numbers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("balance");
    QTest::addColumn<int>("free");
    QTest::addColumn<InvitationCheck::Problem>("problem");
    using P = InvitationCheck::Problem;
    // 10 free messages at 0.1 yuan each, as the home window opens the dialog.
    QTest::newRow("ten free, no balance") << 10 << "来上课" << 0 << 10 << P::None;
    // 11 - 10 leaves one paid message, and its 0.1 yuan is already more than a balance of 0.
    QTest::newRow("eleven, no balance") << 11 << "来上课" << 0 << 10 << P::LowBalance;
    // 10 paid messages cost exactly 1 yuan, which is enough. One more, in the next row, costs 1.1
    // and is refused.
    QTest::newRow("twenty, one yuan") << 20 << "来上课" << 1 << 10 << P::None;
    QTest::newRow("twenty-one, one yuan") << 21 << "来上课" << 1 << 10 << P::LowBalance;
    // 70 × 0.1 is a hair above 7 as a double; in fen it is exactly 7 yuan.
    QTest::newRow("seventy paid, seven yuan") << 80 << "来上课" << 7 << 10 << P::None;
    QTest::newRow("no free messages") << 1 << "来上课" << 0 << 0 << P::LowBalance;
    // Whitespace alone is no message. The balance of 100 rules out LowBalance as the reason, here
    // and in the next row.
    QTest::newRow("blank message") << 1 << " \n\t " << 100 << 10 << P::NoMessage;
    QTest::newRow("blank phones") << 0 << "来上课" << 100 << 10 << P::NoPhone;
}

void tst_NoticeRules::invitationChecks()
{
    QFETCH(int, numbers);
    QFETCH(QString, message);
    QFETCH(int, balance);
    QFETCH(int, free);
    QFETCH(InvitationCheck::Problem, problem);
    QStringList phones;
    // The index is padded to eight digits, so 0 gives 13800000000 and 12 gives 13800000012:
    // distinct numbers of eleven digits.
    for (int i = 0; i < numbers; ++i)
        phones << QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'));
    // Zero numbers become a field of blanks, not an empty one. Otherwise the list gets a blank at
    // both ends, which must not change the result.
    const QString typed = numbers == 0 ? QStringLiteral("   ") : QStringLiteral(" %1 ").arg(phones.join(','));
    QCOMPARE(InvitationCheck::problemOf(typed, message, balance, free, 0.1), problem);
}

// The moc output is included below because the class with Q_OBJECT is defined in this source file.
// Without it the class's meta-object code would be missing at link time.
KUVO_TEST_GUILESS_MAIN(tst_NoticeRules)
#include "tst_NoticeRules.moc"
