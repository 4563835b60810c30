#include "MsgOutputHandler.h"

#include "LoginState.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QTextStream>

static QString formatLine(const QMessageLogContext &context, const QString &message)
{
    return QStringLiteral("Message:%1  File:%2  Line:%3  Function:%4  DateTime:%5\r\n")
        .arg(message, QString::fromLocal8Bit(context.file), QString::number(context.line),
             QString::fromLocal8Bit(context.function),
             QDateTime::currentDateTime().toString("yyyy-MM-dd hh:mm:ss ddd"));
}

void MsgOutputHandler(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    static QMutex fileMutex;
    const QString line = formatLine(context, message);
    QMutexLocker lock(&fileMutex);
    // Opened for every line: the data folder may be emptied while the program runs.
    QFile file(g_strAppDataPath + QStringLiteral("MsgOutput.txt"));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    QTextStream stream(&file);
    stream << line;
    stream.flush();
}
