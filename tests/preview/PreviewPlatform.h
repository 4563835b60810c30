#pragma once

#include "SimDataSet.h"

#include "FakePlatform/FakePlatform.h"

// The platform a preview program shows its windows against: the simulator's seed and a
// fake platform on loopback that signs as the client does, with the client's server
// address pointed at it. The preview installs the simulator's services it needs.
class PreviewPlatform
{
public:
    // Loads the seed and listens; false, with the reason on stderr, when either fails.
    bool start();

    SimDataSet data;
    FakePlatform platform;
};
