#pragma once

#include <QString>

#include <memory>

class FakeMessageServer;
class FakePlatform;
class SimDataSet;
class SimServices;

// Puts the client together as main() does, starts the simulator's platform services on
// its seed and a message server, and points the client's login state at them, logged in
// as the seed's teacher 1001 ("王老师", balance 500) with the shared notice box made.
// Returns the error text, empty when all started.
QString startHomeWorld(SimDataSet &seed, FakePlatform &platform, FakeMessageServer &messages,
                       std::unique_ptr<SimServices> &services);
