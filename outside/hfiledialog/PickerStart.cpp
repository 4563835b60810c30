#include "PickerStart.h"

#include <QDir>
#include <QSettings>

#include <clocale>

namespace {
const QString kAnswerKey = QStringLiteral("set/HFileDialog");
const char kChineseTime[] = "zh_CN.UTF-8";
} // namespace

namespace PickerStart {

QString answerIniFile()
{
    return QDir::homePath() + QStringLiteral("/AppData/Local/HFileDialog.ini");
}

bool clearEarlierAnswer(const QString &iniFile)
{
    QSettings ini(iniFile, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    if (!ini.contains(kAnswerKey))
        return true;
    ini.remove(kAnswerKey);
    ini.sync();
    return ini.status() == QSettings::NoError && !ini.contains(kAnswerKey);
}

void useChineseTimes()
{
    // The application object sets the C library's locale from the environment again;
    // when it cannot (no Chinese locale installed), the one set here stays.
    std::setlocale(LC_ALL, "");
    // LC_ALL would hide LC_TIME: what it named becomes the fallback of every category.
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", kChineseTime);
}

} // namespace PickerStart
