// Feeds arbitrary bytes as "config.data" to the login-record reader and walks every
// list it yields, as the login window does.
#include "core/ConfigureManage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QTemporaryDir *g_home = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    // Key file and records stay in a private folder, never in the real home.
    g_home = new QTemporaryDir();
    qputenv("HOME", g_home->path().toUtf8());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = g_home->path() + "/config.data";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();

    ConfigureManage records(path);
    records.load();
    for (const UserLoginRecord &record : records.userLoginRecords())
        records.userLoginRecord(record.userName);
    records.phoneLoginRecords();
    records.addPhoneRecord(QStringLiteral("13800000000"), false);
    return 0;
}
