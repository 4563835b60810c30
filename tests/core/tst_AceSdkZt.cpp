#include "classroom_tools/AceSdkZt.h"
#include "core/LoginState.h"

#include "TestMain.h"

#include <dlfcn.h>

using ConnectionCallback = void (*)(std::uint32_t, std::uint32_t, std::uint32_t,
                                    std::uint32_t, std::uint32_t, std::uint32_t);

class tst_AceSdkZt : public QObject
{
    Q_OBJECT
private slots:
    void withoutLibraryStaysUnconnected();
    void connectsThroughLibraryAndFollowsStation();
};

void tst_AceSdkZt::withoutLibraryStaysUnconnected()
{
    // The process-wide driver was made before main, with no library to be found.
    QVERIFY(g_pAceSdk);
    QVERIFY(!g_pAceSdk->isConnected());
}

void tst_AceSdkZt::connectsThroughLibraryAndFollowsStation()
{
    // Loaded by path first, the library answers the driver's lookup by its name.
    void *library = dlopen(ACE_FAKE_LIBRARY, RTLD_NOW);
    QVERIFY2(library, dlerror());
    auto *calls = static_cast<int *>(dlsym(library, "g_aceFakeConnectCalls"));
    auto *callback = static_cast<ConnectionCallback *>(dlsym(library, "g_aceFakeCallback"));
    QVERIFY(calls && callback);

    AceSdkZt driver;
    QCOMPARE(*calls, 1);
    QVERIFY(*callback);

    AceSdkZt *const processDriver = g_pAceSdk;
    g_pAceSdk = &driver;
    (*callback)(0x12345, 0, 0, 0, 0, 0x101);   // station 0x2345, state 1 in the low byte
    QVERIFY(driver.isConnected());
    (*callback)(0x2345, 0, 0, 0, 0, 2);        // any other state: gone
    QVERIFY(!driver.isConnected());
    g_pAceSdk = nullptr;
    (*callback)(0x2345, 0, 0, 0, 0, 1);        // no process-wide driver yet: ignored
    g_pAceSdk = processDriver;
    QVERIFY(!driver.isConnected());
}

KUVO_TEST_GUILESS_MAIN(tst_AceSdkZt)
#include "tst_AceSdkZt.moc"
