#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Short media files made with the ffmpeg command-line tool into a folder that lives as
// long as this object.
class MediaClips
{
public:
    // Runs ffmpeg with `inputAndCodecArgs` and the output file `name` in the folder.
    // Returns the file's path, or an empty string when ffmpeg failed.
    QString make(const QString &name, const QStringList &inputAndCodecArgs);
    // An H.264 clip of test pictures at 25 frames a second, with a 48 kHz AAC tone when
    // `withTone`; `extraArgs` go before the output file.
    QString movie(const QString &name, const QString &size, double seconds, bool withTone,
                  const QStringList &extraArgs = {});
    // A path in the folder, for files made by hand.
    QString path(const QString &name) const;

    // A testsrc picture source, `seconds` long at 25 frames a second.
    static QStringList pictures(const QString &size, double seconds);
    // A sine tone source.
    static QStringList tone(int rate, double seconds);

private:
    QTemporaryDir m_folder;
};
