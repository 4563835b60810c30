/*
 * Puts an executable shell script into the test program's folder and removes it on destruction.
 * The answer travels in an environment variable that the script inherits, and is printed as
 * base64.
 */
#include "FakePicker.h"

#include <QCoreApplication>
#include <QFile>

namespace {
const char kScript[] = R"(#!/bin/sh
printf '%s' "$FAKE_PICKER_ANSWER" | base64 -w0
exit 0
)";
}

FakePicker::FakePicker() : m_path(QCoreApplication::applicationDirPath() + "/HFileDialog")
{
    QFile script(m_path);
    // sizeof counts the terminating zero, which write() leaves out.
    m_isInstalled = script.open(QIODevice::WriteOnly | QIODevice::Truncate)
                    && script.write(kScript) == qint64(sizeof(kScript) - 1);
    script.close();
    m_isInstalled = m_isInstalled
                    && script.setPermissions(QFile::ReadOwner | QFile::WriteOwner
                                             | QFile::ExeOwner);
}

FakePicker::~FakePicker()
{
    QFile::remove(m_path);
}

void FakePicker::answer(const QString &path)
{
    qputenv("FAKE_PICKER_ANSWER", path.toUtf8());
}
