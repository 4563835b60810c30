#pragma once

#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A member of a class in a program of its own (the login and classroom state are
// process-wide): started from the tests' program folder with a private home folder, fed
// commands a line at a time, its printed lines kept. Ended when it goes out of scope.
class MemberProgram
{
public:
    // `program` is a name in the tests' program folder; the working folder is the program
    // folder (the media link reads "videoparam.conf" there).
    MemberProgram(const QString &program, const QStringList &arguments);
    ~MemberProgram();
    MemberProgram(const MemberProgram &) = delete;
    MemberProgram &operator=(const MemberProgram &) = delete;

    void send(const QByteArray &command);
    bool hasSaid(const QString &line) const { return m_lines.contains(line); }
    const QStringList &lines() const { return m_lines; }
    void forget(const QString &line) { m_lines.removeAll(line); }
    // The texts of the notices the member closed ("notice <text>" lines).
    QStringList notices() const;
    // Sends "report" and returns the object of the "report <JSON>" line that answers it;
    // empty when none comes within `timeoutMs`.
    QJsonObject report(int timeoutMs = 5000);
    // The program's process id; 0 when it does not run.
    qint64 processId() const { return m_process.processId(); }

private:
    QTemporaryDir m_home;
    QProcess m_process;
    QStringList m_lines;
};
