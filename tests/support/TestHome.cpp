/*
 * Points HOME and XDG_RUNTIME_DIR at a temporary folder; the runtime folder is open to its owner
 * alone.
 */
#include "TestHome.h"

#include <QDir>

TestHome::TestHome()
{
    qputenv("HOME", m_dir.path().toUtf8());
    const QString runtime = m_dir.path() + "/run";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
}
