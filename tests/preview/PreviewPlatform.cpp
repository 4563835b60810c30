/*
 * Brings up the seed, the signing words and the listener in turn, and sets the client's global
 * server address last, so a failed start leaves that address as it was.
 */
#include "PreviewPlatform.h"

#include "core/LoginState.h"
#include "core/PlatformApi.h"

#include <QTextStream>

bool PreviewPlatform::start()
{
    QString error;
    if (!data.load(QStringLiteral(KUVO_SOURCE_DIR "/tools/platform-sim/seed.json"), &error)) {
        QTextStream(stderr) << error << Qt::endl;
        return false;
    }
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    if (!platform.listen()) {
        QTextStream(stderr) << "preview: cannot listen on loopback" << Qt::endl;
        return false;
    }
    g_strServerIp = platform.hostAndPort();
    return true;
}
