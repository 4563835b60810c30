/*
 * Starts the loopback servers of a live class and writes their addresses into the seed that the
 * platform's services answer from. loadSeed() comes first, then start(); both return an empty text
 * for success, and start() stops at the first server that fails.
 */
#include "LiveClassServers.h"

#include "core/PlatformApi.h"

QString LiveClassServers::loadSeed()
{
    QString error;
    if (!seed.load(qEnvironmentVariable("KUVO_SOURCE_DIR") + "/tools/platform-sim/seed.json", &error))
        return error;
    return {};
}

QString LiveClassServers::start()
{
    if (!mcu.start())
        return "the media server did not start";
    mcu.setClassStateOnJoin(true); // the windows learn from it whether a class runs
    if (!messages.listen())
        return "the message server did not start";
    // The port is known only once the media server runs, so the seed gets it here.
    seed.setServer("mcu_server", QString("127.0.0.1:%1").arg(mcu.port()));
    m_courses = std::make_unique<SimCourses>(seed);
    m_courses->install(platform);
    m_classroom = std::make_unique<SimClassroom>(seed);
    m_classroom->install(platform);
    m_cloudDisk = std::make_unique<SimCloudDisk>(seed);
    m_cloudDisk->install(platform);
    m_centre = std::make_unique<FakeRecordingCentre>(m_recordingStore.path());
    // Must listen before its two ports are written into the seed.
    if (!m_centre->listen())
        return "the recording centre did not start";
    seed.setServer("recording_centre", QString("127.0.0.1:%1").arg(m_centre->port()));
    seed.setServer("recording_watch", QString("127.0.0.1:%1").arg(m_centre->watchPort()));
    // Shares the classroom's cloud disk, which therefore has to exist by now.
    m_recordings = std::make_unique<SimRecordings>(seed, *m_cloudDisk);
    m_recordings->install(platform);
    platform.setSignKeyWords(PlatformApi::signKeyWords());
    // Last, so that no request arrives before its service is installed.
    if (!platform.listen())
        return "the platform did not start";
    return {};
}
