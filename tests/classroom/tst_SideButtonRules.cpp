#include "classroom/SideButtonRules.h"

#include <QJsonDocument>
#include <QtTest>

// What the side buttons of the classroom window hand to the picker and to the board.
class tst_SideButtonRules : public QObject
{
    Q_OBJECT
private slots:
    void mediaPicker_data();
    void mediaPicker();
    void documentPicker_data();
    void documentPicker();
    void isChatOperator_data();
    void isChatOperator();
    void chatPictureMessage_data();
    void chatPictureMessage();
};

void tst_SideButtonRules::mediaPicker_data()
{
    QTest::addColumn<bool>("isTemporary");
    QTest::addColumn<bool>("isRunning");
    QTest::addColumn<int>("roomId");
    QTest::addColumn<int>("teacherId");
    QTest::addColumn<bool>("allowPlay");
    QTest::newRow("course, no class") << false << false << 2001 << 1001 << true;
    QTest::newRow("course, class runs") << false << true << 2001 << 1001 << false;
    QTest::newRow("temporary room") << true << true << -1 << -1 << false;
}

void tst_SideButtonRules::mediaPicker()
{
    QFETCH(bool, isTemporary);
    QFETCH(bool, isRunning);
    QFETCH(int, roomId);
    QFETCH(int, teacherId);
    QFETCH(bool, allowPlay);
    SideButtonRules::PickerContext expected;
    expected.temporaryRoom = isTemporary;
    expected.roomId = roomId;
    expected.teacherId = teacherId;
    expected.typeFilter = "1,7,8,9";
    expected.allowConvert = false;
    expected.allowShare = true;
    expected.allowPlay = allowPlay;
    expected.classRunning = isRunning;
    QVERIFY(SideButtonRules::mediaPicker(isTemporary, 2001, 1001, isRunning) == expected);
}

void tst_SideButtonRules::documentPicker_data()
{
    QTest::addColumn<bool>("isTemporary");
    QTest::addColumn<bool>("isRunning");
    QTest::addColumn<int>("roomId");
    QTest::addColumn<int>("teacherId");
    QTest::addColumn<QString>("typeFilter");
    QTest::newRow("course, no class: every type, converted") << false << false << 2001 << 1001 << "";
    QTest::newRow("course, class runs: documents shared") << false << true << 2001 << 1001 << "1,2,3,4,5";
    QTest::newRow("temporary room") << true << true << -1 << -1 << "1,2,3,4,5";
}

void tst_SideButtonRules::documentPicker()
{
    QFETCH(bool, isTemporary);
    QFETCH(bool, isRunning);
    QFETCH(int, roomId);
    QFETCH(int, teacherId);
    QFETCH(QString, typeFilter);
    SideButtonRules::PickerContext expected;
    expected.temporaryRoom = isTemporary;
    expected.roomId = roomId;
    expected.teacherId = teacherId;
    expected.typeFilter = typeFilter;
    expected.allowConvert = !isRunning;
    expected.allowShare = isRunning;
    expected.allowPlay = true;
    expected.classRunning = isRunning;
    QVERIFY(SideButtonRules::documentPicker(isTemporary, 2001, 1001, isRunning) == expected);
}

void tst_SideButtonRules::isChatOperator_data()
{
    QTest::addColumn<int>("classing");
    QTest::addColumn<int>("operatorId");
    QTest::addColumn<bool>("isOperator");
    QTest::newRow("holder in a running class") << 1001 << 1002 << true;
    QTest::newRow("another holder") << 1001 << 1003 << false;
    // The right outlives no class: a stale holder is no operator.
    QTest::newRow("no class") << -1 << 1002 << false;
}

void tst_SideButtonRules::isChatOperator()
{
    QFETCH(int, classing);
    QFETCH(int, operatorId);
    QFETCH(bool, isOperator);
    QCOMPARE(SideButtonRules::isChatOperator(classing, operatorId, 1002), isOperator);
}

void tst_SideButtonRules::chatPictureMessage_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("uploader");
    QTest::addColumn<QString>("json");
    QTest::newRow("bare name") << "a1b2.png" << 1001
                               << R"({"curRotateAngle":"0","fileName":"a1b2.png","fileType":"2",)"
                                  R"("fileUploaderUserId":"1001","picDispMode":"0","sendUserId":"1002","typeId":"72"})";
    QTest::newRow("local file") << "/home/u/AppData/Local/KuvoRuVuvuza/chats/2001/1001/a1b2.png" << 1001
                                << R"({"curRotateAngle":"0","fileName":"a1b2.png","fileType":"2",)"
                                   R"("fileUploaderUserId":"1001","picDispMode":"0","sendUserId":"1002","typeId":"72"})";
    QTest::newRow("no sender") << "a1b2.png" << -1
                               << R"({"curRotateAngle":"0","fileName":"a1b2.png","fileType":"2",)"
                                  R"("fileUploaderUserId":"-1","picDispMode":"0","sendUserId":"1002","typeId":"72"})";
    QTest::newRow("no picture") << "" << 1001 << "{}";
    QTest::newRow("a folder only") << "/home/u/" << 1001 << "{}";
}

void tst_SideButtonRules::chatPictureMessage()
{
    QFETCH(QString, path);
    QFETCH(int, uploader);
    QFETCH(QString, json);
    const QJsonObject message = SideButtonRules::chatPictureMessage(path, uploader, 1002);
    QCOMPARE(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)), json);
}

QTEST_GUILESS_MAIN(tst_SideButtonRules)
#include "tst_SideButtonRules.moc"
