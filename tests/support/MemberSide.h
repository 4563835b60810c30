#pragma once

#include <QString>

#include <functional>

class QObject;

// The member program's side of MemberProgram: lines said to the test on standard output,
// command lines read from standard input.
namespace MemberSide {

// Writes one line to the test at once.
void say(const QString &line);

// Hands every command line to `run` as it arrives, trimmed. The lines are read straight
// from the descriptor: a buffered stream could keep a whole line back until the next one
// arrives. When the input ends, reading stops and, with `quitAtEnd`, the application
// quits. The reader lives as long as `owner`.
void readCommands(QObject *owner, std::function<void(const QString &)> run, bool quitAtEnd = true);

// What the member answers to a question (a message box with its OK button shown).
enum class Questions { Rejected, Accepted };

// Closes every message box that shows while `owner` lives and tells its text as
// "notice <text>". A question gets OK without a word when `questions` says so; otherwise
// it is rejected and told like a notice.
void closeNotices(QObject *owner, Questions questions = Questions::Rejected);

} // namespace MemberSide
