/*
 * Connects to a keypad station through functions looked up in a shared library, starts and stops
 * choice questions, and turns the library's plain callbacks into Qt state and signals. The
 * constructor requests the connection; onConnection then stores or clears the station id, which
 * startChoice and stopChoice need before they send anything. Answers come back through onAnswer,
 * which emits them as letters.
 */
#include "AceSdkZt.h"

#include "core/LoginState.h"

#include "acesdk/AceSdk.h"

#include <dlfcn.h>

namespace {

const char kLibraryName[] = "libAceSdk.so";
constexpr std::uint32_t kAllKeypads = 0xFFFF;
constexpr int kMostOptions = 9;

// The driver whose constructor is inside "Connect": a station that answers at once
// reaches it even before g_pAceSdk is set.
std::atomic<AceSdkZt *> driverBeingBuilt{nullptr};

// The library stays loaded once found: its callbacks may come at any later time.
template <typename Function>
Function resolve(const char *exportName)
{
    // Each lookup repeats dlopen, which returns the same handle while the library is loaded. A
    // missing library or export gives null, which callers test before calling.
    void *library = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
    return library ? reinterpret_cast<Function>(dlsym(library, exportName)) : nullptr;
}

} // namespace

AceSdkZt::AceSdkZt(QObject *parent)
    : QObject(parent)
{
    if (auto connectStation = resolve<AceConnectFunction>("Connect")) {
        driverBeingBuilt = this;
        connectStation(0, "", &AceSdkZt::onConnection);
        driverBeingBuilt = nullptr;
    }
}

void AceSdkZt::startChoice(int optionCount, int maxChosen)
{
    // The station takes both as bytes.
    const auto options = static_cast<std::uint8_t>(optionCount);
    // The casts keep the low eight bits, so the checks below see 257 as 1 and -1 as 255.
    const auto most = static_cast<std::uint8_t>(maxChosen);
    // Read once, so the check and the call use the same id even if a callback changes it in
    // between.
    const int station = m_stationId.load();
    if (options < 1 || options > kMostOptions || most < 1 || most > options || station == kNoStation)
        return;
    if (auto choice = resolve<AceChoiceFunction>("Choice"))
        choice(static_cast<std::uint32_t>(station), kAllKeypads, options, most, 0, 1, 0, 0, 0, &AceSdkZt::onAnswer);
}

void AceSdkZt::stopChoice()
{
    const int station = m_stationId.load();
    if (station == kNoStation)
        return;
    if (auto stop = resolve<AceStopFunction>("Stop"))
        stop(static_cast<std::uint32_t>(station), kAllKeypads);
}

QString AceSdkZt::optionLetters(std::uint32_t options)
{
    QString letters;
    if (options >= (1u << kMostOptions))
        return letters;
    // Bits are read from the lowest up, so 5 (bits 0 and 2) gives "AC".
    for (int bit = 0; bit < kMostOptions; ++bit)
        if (options & (1u << bit))
            letters += QChar('A' + bit);
    return letters;
}

AceSdkZt *AceSdkZt::callbackTarget()
{
    if (AceSdkZt *building = driverBeingBuilt.load())
        return building;
    return g_pAceSdk;
}

void AceSdkZt::onConnection(std::uint32_t station, std::uint32_t, std::uint32_t,
                            std::uint32_t, std::uint32_t, std::uint32_t stateWord)
{
    AceSdkZt *driver = callbackTarget();
    if (!driver)
        return;
    // Only the low byte of the state word counts, so 0x0201 also means up. The station id is cut
    // to 16 bits and therefore never equals kNoStation.
    const bool isStationUp = (stateWord & 0xFFu) == 1;
    driver->m_stationId = isStationUp ? static_cast<int>(station & 0xFFFFu) : kNoStation;
}

void AceSdkZt::onAnswer(std::uint32_t, std::uint32_t keypad, std::uint32_t, std::uint32_t options, std::uint32_t)
{
    if (AceSdkZt *driver = callbackTarget())
        emit driver->signal_AnswerReceive(static_cast<int>(keypad & 0xFFFFu), optionLetters(options & 0xFFFFu));
}
