#pragma once

#include <QTemporaryDir>

// Gives the test process a fresh, empty home folder (and runtime folder) for its whole
// run, so no test reads or writes the developer's real data folder or settings, and
// single-instance locks never meet a running client. Construct before anything reads
// the home folder.
class TestHome
{
public:
    TestHome();
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
