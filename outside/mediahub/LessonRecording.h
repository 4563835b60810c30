#pragma once

#include "JpegPicture.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace courseware {
class courseware_record;
}

namespace mediahub {

// The lesson files of one centre object in "recordings/" of the data folder: at most
// one recording runs; the last finished one waits for its upload. Used on the centre
// object's thread only, except the failure flag, which the recorder's thread sets.
class LessonRecording
{
public:
    LessonRecording(std::uint32_t roomId, std::uint32_t userId);
    ~LessonRecording();
    LessonRecording(const LessonRecording &) = delete;
    LessonRecording &operator=(const LessonRecording &) = delete;

    // The folder the lesson files go to: data folder + "/recordings".
    static std::string folder();

    // Starts a new file; false when it cannot be written or the encoder refused.
    bool start();
    bool isRunning() const { return m_recorder != nullptr; }
    // Finishes the running file (it waits for its writer) and makes it the finished one.
    void stop();
    void putPicture(const ArgbPicture &picture);

    // The microphone failed to open: the file holds no pictures either.
    bool hasFailed() const { return m_hasFailed; }

    // The path of the last finished file, empty when none waits.
    const std::string &finishedPath() const { return m_finishedPath; }
    // The finished file was stored: it is deleted and forgotten.
    void dropFinished();
    // Deletes all but the newest `keep` lesson files of the folder.
    static void keepNewest(int keep);

private:
    static void onProgress(unsigned seconds, void *user);

    const std::uint32_t m_roomId;
    const std::uint32_t m_userId;
    std::unique_ptr<courseware::courseware_record> m_recorder;
    std::string m_runningPath;
    std::string m_finishedPath;
    int m_lastWidth = 1280; // the size a new file starts with, until a picture says more
    int m_lastHeight = 720;
    std::atomic<bool> m_hasFailed{false};
};

} // namespace mediahub
