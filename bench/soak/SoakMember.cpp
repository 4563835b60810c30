/*
 * Drives one member program by text: commands go out through send(), and answers are looked for
 * among the lines it has printed. The waits repeat that search while the event loop runs, and a
 * time-out comes back as false, an empty object or a null image.
 */
#include "SoakMember.h"

#include "SoakWorld.h"

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

SoakMember::SoakMember(SoakWorld &world, unsigned userId) : id(userId), m_program(world.member(userId)) {}

bool SoakMember::waitFor(const QString &line, int timeoutMs)
{
    return QTest::qWaitFor([&] { return m_program->hasSaid(line); }, timeoutMs);
}

bool SoakMember::waitForLineStarting(const QString &prefix, int timeoutMs)
{
    // Null means that no line matched; a line that is just the prefix gives an empty string and
    // counts.
    return QTest::qWaitFor([&] { return !lineAfter(prefix).isNull(); }, timeoutMs);
}

QJsonObject SoakMember::objectAfter(const QString &prefix, int from, int timeoutMs)
{
    QJsonObject found;
    (void)QTest::qWaitFor([&] {
        const QStringList &lines = m_program->lines();
        for (int i = from; i < lines.size(); ++i) {
            if (lines.at(i).startsWith(prefix)) {
                found = QJsonDocument::fromJson(lines.at(i).mid(prefix.size()).toUtf8()).object();
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

QJsonObject SoakMember::tally(int timeoutMs)
{
    // Taken before sending, so that an earlier tally is not found again: with 12 lines printed,
    // the search starts at index 12.
    const int from = m_program->lines().size();
    send("tally");
    return objectAfter("tally ", from, timeoutMs);
}

QString SoakMember::lineAfter(const QString &prefix) const
{
    for (const QString &line : m_program->lines()) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size());
    }
    return {};
}

QImage SoakMember::grab(int count, const QString &path, int timeoutMs)
{
    // A picture left by an earlier grab must not be loaded as this one.
    QFile::remove(path);
    send(QString("grab %1 %2").arg(count).arg(path).toUtf8());
    if (!waitFor("grabbed " + path, timeoutMs))
        return QImage();
    return QImage(path).convertToFormat(QImage::Format_ARGB32);
}

qint64 SoakMember::residentKb() const
{
    QFile status(QString("/proc/%1/status").arg(m_program->processId()));
    // A process that is not running has the id 0 and no status to read.
    if (m_program->processId() <= 0 || !status.open(QIODevice::ReadOnly))
        return 0;
    const QRegularExpressionMatch match =
        QRegularExpression("VmRSS:\\s+(\\d+) kB").match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}
