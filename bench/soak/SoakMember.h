#pragma once

#include "MemberProgram.h"

#include <QImage>
#include <QJsonObject>

#include <memory>

class SoakWorld;

// One member program of the soak class as the runner sees it: its commands, the lines it
// prints, its board's pixels and its resident memory.
class SoakMember
{
public:
    SoakMember(SoakWorld &world, unsigned userId);

    const unsigned id;

    void send(const QByteArray &command) { m_program->send(command); }
    bool waitFor(const QString &line, int timeoutMs);
    bool waitForLineStarting(const QString &prefix, int timeoutMs);
    QJsonObject report() { return m_program->report(); }
    QStringList notices() const { return m_program->notices(); }
    // The tallies of the soak commands; empty when none came.
    QJsonObject tally(int timeoutMs);
    // The board's pixels once `count` board messages arrived and it is idle; null on time-out.
    QImage grab(int count, const QString &path, int timeoutMs);
    // The first line printed that starts with `prefix`, without it; empty when none came.
    QString lineAfter(const QString &prefix) const;
    // Resident memory in KiB, 0 when it cannot be read.
    qint64 residentKb() const;

private:
    // The object of the first "<prefix><JSON>" line printed from line `from` on.
    QJsonObject objectAfter(const QString &prefix, int from, int timeoutMs);

    std::unique_ptr<MemberProgram> m_program;
};
