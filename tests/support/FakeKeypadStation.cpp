/*
 * Opens the fake station library and binds its exported functions to the pointers that tests call.
 * load() must have returned true before callLines() or a pointer is used.
 */
#include "FakeKeypadStation.h"

#include <QString>

#include <dlfcn.h>

bool FakeKeypadStation::load(const char *libraryPath)
{
    void *library = dlopen(libraryPath, RTLD_NOW);
    if (!library)
        return false;
    m_calls = reinterpret_cast<const char *(*)()>(dlsym(library, "AceFake_calls"));
    clear = reinterpret_cast<void (*)()>(dlsym(library, "AceFake_clear"));
    reportStation = reinterpret_cast<bool (*)(std::uint32_t, std::uint32_t)>(dlsym(library, "AceFake_reportStation"));
    answer = reinterpret_cast<bool (*)(std::uint32_t, std::uint32_t)>(dlsym(library, "AceFake_answer"));
    // A single missing symbol fails the whole load.
    return m_calls && clear && reportStation && answer;
}

QStringList FakeKeypadStation::callLines() const
{
    return QString::fromUtf8(m_calls()).split('\n', Qt::SkipEmptyParts);
}
