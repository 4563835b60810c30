// The file picker program the client starts for every open and save choice:
//   HFileDialog <kind> <caption> <folder> <filter>
// kind is "getOpenFileName" or "getSaveFileName"; the other three are Base64 of UTF-8.
// The chosen path goes to standard output as Base64 of its UTF-8 bytes; a cancelled
// choice writes nothing. Exit code 0, or 2 for a wrong command line. An answer an
// earlier run left in the INI file is removed first: the client reads that file when
// nothing comes on standard output.
#include "PickerStart.h"
#include "core/ChineseLocale.h"

#include <QApplication>
#include <QFileDialog>
#include <QTextStream>

#include <cstdio>

namespace {

QString fromBase64Utf8(const char *argument)
{
    return QString::fromUtf8(QByteArray::fromBase64(QByteArray(argument)));
}

} // namespace

int main(int argc, char *argv[])
{
    PickerStart::clearEarlierAnswer(PickerStart::answerIniFile());
    PickerStart::useChineseTimes();
    QApplication app(argc, argv);
    ChineseLocale::install(app);
    if (argc != 5)
        return 2;
    const QString kind = QString::fromLatin1(argv[1]);
    const QString caption = fromBase64Utf8(argv[2]);
    const QString folder = fromBase64Utf8(argv[3]);
    const QString filter = fromBase64Utf8(argv[4]);

    QString path;
    if (kind == QLatin1String("getOpenFileName"))
        path = QFileDialog::getOpenFileName(nullptr, caption, folder, filter);
    else if (kind == QLatin1String("getSaveFileName"))
        path = QFileDialog::getSaveFileName(nullptr, caption, folder, filter);
    else
        return 2;

    if (!path.isEmpty()) {
        const QByteArray answer = path.toUtf8().toBase64();
        std::fwrite(answer.constData(), 1, static_cast<std::size_t>(answer.size()), stdout);
        std::fflush(stdout);
    }
    return 0;
}
