#pragma once

class SimDataSet;
class QString;

// The login state of one seeded user against running fakes, with the data centre filled
// as the home window fills it after login: every seeded user, the user's friends, and
// the courses the user teaches or attends with their members. Used by the chat tests
// and by the chat member program, so both clients of an end-to-end test start alike.
namespace ChatLogin {

void logIn(const SimDataSet &seed, int userId, const QString &apiHostAndPort, int chatPort, int filePort,
           const QString &ticket);

} // namespace ChatLogin
