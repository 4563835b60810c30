/*
 * Compares three text functions with fixed vectors: building and hashing the sign text,
 * percent-encoding bytes, and masking secrets before text is logged. The sign and the encoding
 * must match byte for byte, since a different order, letter case or escape gives a different
 * request. The masking works on any text that contains JSON-like pairs, including form bodies,
 * cut-off replies and printed objects, so it cannot depend on the text being valid JSON.
 */
#include "core/RequestText.h"

#include "TestMain.h"

#include <QJsonDocument>

// The sign text, the body encoding and the log masking are what the platform and the
// log file see of a request; each vector below was worked out by hand.
class TestRequestText : public QObject
{
    Q_OBJECT

private slots:
    void signsInKeyOrder_data();
    void signsInKeyOrder();
    void encodesEveryByteButUnreserved_data();
    void encodesEveryByteButUnreserved();
    void masksSecretsInLogText_data();
    void masksSecretsInLogText();
};

static QJsonObject jsonObject(const char *json)
{
    // Text that does not parse gives an empty object, so a typing error in a row shows up as an
    // empty sign text.
    return QJsonDocument::fromJson(json).object();
}

void TestRequestText::signsInKeyOrder_data()
{
    QTest::addColumn<QJsonObject>("params");
    QTest::addColumn<QString>("keyWord");
    QTest::addColumn<QString>("signText");
    QTest::addColumn<QString>("sign");

    // The pairs are sorted by key, and the key word is added last, outside the sorting. The values
    // go in as they are, with the blank and the Chinese text unescaped, and the MD5 is taken over
    // the UTF-8 bytes.
    QTest::newRow("login with Chinese value and blank")
        << jsonObject(R"({"username":"13800000000","source":"1","password":"p@ss 1",)"
                      R"("flag":"5","address":"未知"})")
        << "kA7"
        << "address=未知&flag=5&password=p@ss 1&source=1&username=13800000000&key=kA7"
        << "28641085AA1D0F6ADCF16C590A663483";
    // The order follows character codes, not the alphabet: "Z" (0x5A) comes before "a" (0x61). A
    // comparison that ignores case would put Zeta last and change the sign.
    QTest::newRow("upper-case keys first, ciId before uiId")
        << jsonObject(R"({"uiId":"7","apple":"a","ciId":"12","Zeta":"z"})") << "rM6"
        << "Zeta=z&apple=a&ciId=12&uiId=7&key=rM6" << "CEC236CFCB36C0BD57A557058277BC7C";
    // The number 1 is not converted to "1": its key stays in the text with nothing after the
    // equals sign.
    QTest::newRow("value that is no string counts as empty")
        << jsonObject(R"({"rows":"10","page":1})") << "cS5" << "page=&rows=10&key=cS5"
        << "A17696365CEE617F49786C4A50F0EEC3";
    QTest::newRow("ampersand and percent kept as typed")
        << jsonObject(R"({"username":"x","password":"a&b%31="})") << "kA7"
        << "password=a&b%31=&username=x&key=kA7" << "0AFC788BA03B520E1291245117B5D8C5";
    // With no parameters the key word is left out too, so the sign is the MD5 of an empty text.
    QTest::newRow("empty object gives empty text")
        << QJsonObject() << "kA7" << "" << "D41D8CD98F00B204E9800998ECF8427E";
}

void TestRequestText::signsInKeyOrder()
{
    QFETCH(QJsonObject, params);
    QFETCH(QString, keyWord);
    QFETCH(QString, signText);
    QFETCH(QString, sign);

    QCOMPARE(BuildSignString(params, keyWord), signText.toUtf8());
    QCOMPARE(MakeSign(params, keyWord), sign);
}

void TestRequestText::encodesEveryByteButUnreserved_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("encoded");

    QTest::newRow("unreserved kept") << QByteArray("azAZ09-._~") << QByteArray("azAZ09-._~");
    // Form encoding would turn the blank into a plus sign; here it must be %20, and a real plus is
    // escaped so that it cannot be read as a blank.
    QTest::newRow("blank is %20, plus is %2B") << QByteArray("a b+c") << QByteArray("a%20b%2Bc");
    QTest::newRow("Chinese: one escape per UTF-8 byte")
        << QString::fromUtf8("未知").toUtf8() << QByteArray("%E6%9C%AA%E7%9F%A5");
    QTest::newRow("JSON punctuation")
        << QByteArray(R"({"a":"&="})") << QByteArray("%7B%22a%22%3A%22%26%3D%22%7D");
    // The length is given because the first byte is zero, where a plain C string would end. 0xFF
    // also checks that a signed char is not widened into a longer escape.
    QTest::newRow("control and high bytes, upper-case hex")
        << QByteArray("\x00\x0a\xff", 3) << QByteArray("%00%0A%FF");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void TestRequestText::encodesEveryByteButUnreserved()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, encoded);
    QCOMPARE(UrlEncode(input), encoded);
}

void TestRequestText::masksSecretsInLogText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");

    QTest::newRow("login body") << R"(service=user&method=login&params={"password":"pw1",)"
                                   R"("sign":"ABC","username":"u"})"
                                << R"(service=user&method=login&params={"password":"***",)"
                                   R"("sign":"***","username":"u"})";
    // "code" is masked only when its value is quoted: the status 0 stays readable here, while the
    // SMS code in the next row is hidden.
    QTest::newRow("login reply: secrets masked, numeric status kept")
        << R"({"code":0,"body":{"userPwd":"pw2","ticketId":"t-9","nickName":"n"}})"
        << R"({"code":0,"body":{"userPwd":"***","ticketId":"***","nickName":"n"}})";
    QTest::newRow("SMS code and phone") << R"({"code":"482913","phone":"138"})"
                                        << R"({"code":"***","phone":"***"})";
    QTest::newRow("member list reply: every phone masked")
        << R"({"body":{"rows":[{"phone":"13800000001","uiId":1},{"phone":"13800000002"}]},"code":0})"
        << R"({"body":{"rows":[{"phone":"***","uiId":1},{"phone":"***"}]},"code":0})";
    // The secret ends at the first quote without a backslash before it. Stopping at the escaped
    // one would leave the rest of the password in the log.
    QTest::newRow("escaped quote inside the secret")
        << R"({"password":"a\"b","x":"y"})" << R"({"password":"***","x":"y"})";
    // The blanks around the colon are kept, but a numeric secret is replaced by a quoted text.
    QTest::newRow("blanks around the colon, numeric secret")
        << R"({"sign" : "F00", "password": 1234})" << R"({"sign" : "***", "password": "***"})";
    // A value whose closing quote was cut off is masked to the end of the text, and the quote is
    // added.
    QTest::newRow("truncated reply") << R"({"userPwd":"abcdef)" << R"({"userPwd":"***")";
    // Secret names must match as a whole and not as part of a longer name; the phone keys in the
    // next row match more widely and in either letter case.
    QTest::newRow("look-alike names stay") << R"({"signature":"s","mySign":"m","codes":"c","uiId":"1"})"
                                           << R"({"signature":"s","mySign":"m","codes":"c","uiId":"1"})";
    QTest::newRow("every phone-like key: the teacher's in a course, a member's, a number")
        << R"({"tiPhone":"13800000001","uiPhone":"138","userPhone":"139","Phone":"1","phoneNum":2,)"
           R"("telephone":"3","mobile":"4","uiMobile":"5","tiName":"王老师"})"
        << R"({"tiPhone":"***","uiPhone":"***","userPhone":"***","Phone":"***","phoneNum":"***",)"
           R"("telephone":"***","mobile":"***","uiMobile":"***","tiName":"王老师"})";
    QTest::newRow("a logged object") << R"(QJsonObject({"courseInfo":{"tiPhone":"13800000001"}}))"
                                     << R"(QJsonObject({"courseInfo":{"tiPhone":"***"}}))";
}

void TestRequestText::masksSecretsInLogText()
{
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(MaskLogText(text), masked);
}

KUVO_TEST_GUILESS_MAIN(TestRequestText)
#include "tst_RequestText.moc"
