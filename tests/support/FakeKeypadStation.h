#pragma once

#include <QStringList>

#include <cstdint>

// The controls of the fake keypad station library (tests/fakes/AceSdkFake), loaded by
// path so that the driver's lookup by name finds it. Tests that use it depend on the
// AceSdk_fake target and name its file in ACE_FAKE_LIBRARY.
class FakeKeypadStation
{
public:
    bool load(const char *libraryPath);
    QStringList callLines() const;

    void (*clear)() = nullptr;
    bool (*reportStation)(std::uint32_t station, std::uint32_t state) = nullptr;
    bool (*answer)(std::uint32_t keypad, std::uint32_t options) = nullptr;

private:
    const char *(*m_calls)() = nullptr;
};
