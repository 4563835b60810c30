#pragma once

#include <QString>

// The outside file picker of a test run: a script named "HFileDialog" in the test's
// program folder that answers the path given to answer() on its standard output, as
// the real picker does. Each test program that uses it has a program folder of its own.
class FakePicker
{
public:
    FakePicker();
    ~FakePicker();

    bool isInstalled() const { return m_isInstalled; }
    // The path the next pick answers; empty: the user cancels.
    static void answer(const QString &path);

private:
    QString m_path;
    bool m_isInstalled = false;
};
