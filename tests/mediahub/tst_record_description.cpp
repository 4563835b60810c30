/*
 * Checks two text parsers against tables of input and expected output: one splits a description of
 * comma-separated key=value fields, the other splits a push address into a stream name and a key.
 * Each _data() function fills rows that Qt Test feeds one at a time to the slot of the same name,
 * where QFETCH reads the columns back by name.
 */
#include "RecordDescription.h"

#include "TestMain.h"

using mediahub::RecordField;

// QTest keeps table columns as meta-type values, so the vector type is declared before addColumn
// and QFETCH use it.
Q_DECLARE_METATYPE(std::vector<RecordField>)

class tst_record_description : public QObject
{
    Q_OBJECT
private slots:
    void fieldsSplitAtTheFirstEquals_data();
    void fieldsSplitAtTheFirstEquals();
    void streamNameAndKeyOfAPushAddress_data();
    void streamNameAndKeyOfAPushAddress();
};

void tst_record_description::fieldsSplitAtTheFirstEquals_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::vector<RecordField>>("fields");
    QTest::newRow("the classroom's description")
        << QByteArray("nfrName=12_17,nfrDesc=d,nfrPrice=0,uiId=7,nrfParentId=-1,cpiId=5")
        << std::vector<RecordField>{{"nfrName", "12_17"}, {"nfrDesc", "d"}, {"nfrPrice", "0"},
                                    {"uiId", "7"}, {"nrfParentId", "-1"}, {"cpiId", "5"}};
    QTest::newRow("\"=\" inside a value") << QByteArray("nfrDesc=a=b==c,cpiId=5")
                                         << std::vector<RecordField>{{"nfrDesc", "a=b==c"}, {"cpiId", "5"}};
    // A comma starts a new field only when a key and "=" follow. The piece "b" has no "=", so it
    // stays with nfrName as "a,b".
    QTest::newRow("a \",\" that slipped into a value stays in it")
        << QByteArray("nfrName=a,b,nfrDesc=x,,y") << std::vector<RecordField>{{"nfrName", "a,b"}, {"nfrDesc", "x,,y"}};
    QTest::newRow("empty values") << QByteArray("nfrName=,nfrDesc=")
                                  << std::vector<RecordField>{{"nfrName", ""}, {"nfrDesc", ""}};
    // "junk" has no earlier field to join and "=v" has no key, so both are dropped.
    QTest::newRow("nothing before the first field, no empty key")
        << QByteArray("junk,=v,cpiId=5") << std::vector<RecordField>{{"cpiId", "5"}};
    QTest::newRow("empty text") << QByteArray() << std::vector<RecordField>{};
}

void tst_record_description::fieldsSplitAtTheFirstEquals()
{
    QFETCH(QByteArray, text);
    QFETCH(std::vector<RecordField>, fields);
    // Vectors compare element by element, so the order and number of fields count too.
    QCOMPARE(mediahub::descriptionFields(text.toStdString()), fields);
}

void tst_record_description::streamNameAndKeyOfAPushAddress_data()
{
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("key");
    QTest::newRow("address with key") << QByteArray("rtmp://h/app/abc?k=v") << QByteArray("abc") << QByteArray("k=v");
    QTest::newRow("no key") << QByteArray("rtmp://h:1935/app/abc") << QByteArray("abc") << QByteArray();
    // The key starts at the first "?", and the name follows the last "/" before it. Taking the
    // last "/" of the whole address would give "b" as the name.
    QTest::newRow("\"/\" inside the key") << QByteArray("rtmp://h/app/abc?auth=a/b?c") << QByteArray("abc")
                                          << QByteArray("auth=a/b?c");
    QTest::newRow("bare name") << QByteArray("abc") << QByteArray("abc") << QByteArray();
}

void tst_record_description::streamNameAndKeyOfAPushAddress()
{
    QFETCH(QByteArray, address);
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, key);
    const mediahub::LiveStream stream = mediahub::liveStreamOf(address.toStdString());
    QCOMPARE(QByteArray::fromStdString(stream.name), name);
    QCOMPARE(QByteArray::fromStdString(stream.key), key);
}

KUVO_TEST_GUILESS_MAIN(tst_record_description)
#include "tst_record_description.moc"
