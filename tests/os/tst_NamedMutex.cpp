#include "os/NamedMutex.h"

#include "TestMain.h"

class tst_NamedMutex : public QObject
{
    Q_OBJECT
private slots:
    void secondHolderSeesFirst();
    void nameIsFreeAfterOwnerEnds();
};

void tst_NamedMutex::secondHolderSeesFirst()
{
    os::NamedMutex first("KuvoTestOnly");
    QVERIFY(first.isValid());
    QVERIFY(!first.alreadyExists());

    // The lock is per open file, so a second open in the same process stands in
    // for a second process.
    os::NamedMutex second("KuvoTestOnly");
    QVERIFY(second.alreadyExists());
    QVERIFY(!second.isValid());
}

void tst_NamedMutex::nameIsFreeAfterOwnerEnds()
{
    { os::NamedMutex owner("KuvoTestAgain"); QVERIFY(owner.isValid()); }
    os::NamedMutex next("KuvoTestAgain");
    QVERIFY(next.isValid());
    QVERIFY(!next.alreadyExists());
}

KUVO_TEST_GUILESS_MAIN(tst_NamedMutex)
#include "tst_NamedMutex.moc"
