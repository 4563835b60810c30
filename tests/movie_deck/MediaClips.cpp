/*
 * Builds ffmpeg argument lists for generated pictures and tone, and runs the tool to encode them
 * into the temporary folder. The inputs come first, then the codec options and the caller's
 * extras, and make() adds the output last, because ffmpeg applies options to the next file named
 * after them.
 */
#include "MediaClips.h"

#include <QProcess>

QString MediaClips::make(const QString &name, const QStringList &inputAndCodecArgs)
{
    const QString output = path(name);
    QProcess ffmpeg;
    ffmpeg.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{"-nostdin", "-loglevel", "error", "-y"} + inputAndCodecArgs + QStringList{output});
    // waitForFinished() also returns false when the program could not be started, so a missing
    // ffmpeg gives an empty path just as a run over 60 s, a crash or a non-zero exit code does.
    if (!ffmpeg.waitForFinished(60000) || ffmpeg.exitStatus() != QProcess::NormalExit || ffmpeg.exitCode() != 0)
        return QString();
    return output;
}

QString MediaClips::movie(const QString &name, const QString &size, double seconds, bool withTone,
                          const QStringList &extraArgs)
{
    QStringList args = pictures(size, seconds);
    if (withTone)
        args += tone(48000, seconds) + QStringList{"-c:a", "aac"};
    args += QStringList{"-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p"};
    return make(name, args + extraArgs);
}

QString MediaClips::path(const QString &name) const
{
    return m_folder.filePath(name);
}

QStringList MediaClips::pictures(const QString &size, double seconds)
{
    return {"-f", "lavfi", "-i", QStringLiteral("testsrc=size=%1:rate=25:duration=%2").arg(size).arg(seconds)};
}

QStringList MediaClips::tone(int rate, double seconds)
{
    return {"-f", "lavfi", "-i", QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds)};
}
