#include "MsgOutputHandler.h"

#include "LoginState.h"
#include "RequestText.h"

#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QTextStream>

static QString formatLine(const QMessageLogContext &context, const QString &message)
{
    // Whatever a caller logs (whole chat and room messages, replies), its secrets and
    // phone numbers never reach the file.
    return QStringLiteral("Message:%1  File:%2  Line:%3  Function:%4  DateTime:%5\r\n")
        .arg(MaskLogText(message), QString::fromLocal8Bit(context.file), QString::number(context.line),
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
    // The log is the user's alone, also when an older run left it readable to others.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & others)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QTextStream stream(&file);
    stream << line;
    stream.flush();
}
