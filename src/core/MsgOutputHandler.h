#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

// Message handler that appends every message, of every type, as one line to
// "MsgOutput.txt" in the data folder (g_strAppDataPath):
// "Message:%1  File:%2  Line:%3  Function:%4  DateTime:%5" and CR LF, the date as
// "yyyy-MM-dd hh:mm:ss ddd". Any thread may log: one mutex makes each line whole.
// A line whose file cannot be opened is lost; the next one tries again. The message is
// masked (MaskLogText) and the file is readable and writable by the user alone (0600).
// Installed with qInstallMessageHandler when "set/MsgOutput" is "1".
void MsgOutputHandler(QtMsgType type, const QMessageLogContext &context, const QString &message);
