#pragma once

#include "FakePlatform/FakeChatRecords.h"

class FakePlatform;
class SimDataSet;

// The chat records of the seed ("friendMessages", "courseMessages") answered by the
// fake platform's chat record service (path cs).
class SimChatRecords
{
public:
    explicit SimChatRecords(const SimDataSet &data);

    // Adds the routes to the platform; this object must outlive it.
    void install(FakePlatform &platform);

private:
    FakeChatRecords m_records;
};
