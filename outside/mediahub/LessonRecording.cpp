/*
 * Manages the lesson files of one room and user on disk, from a running recording to a finished
 * file that is dropped or pruned. start opens a recorder on a fresh path, stop destroys it and
 * turns the running path into the finished one, and dropFinished deletes that file. The recorder
 * holds a pointer to this object and reports through onProgress, so it must be gone before the
 * object's fields are.
 */
#include "LessonRecording.h"

#include "courseware.h"

#include "os/folders.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

namespace mediahub {

namespace fs = std::filesystem;

namespace {

// Board pictures come once a second; the recorder stamps each as it arrives.
constexpr int picturesPerSecond = 1;
constexpr unsigned microphoneFailed = 0xFFFFFFFFu;
constexpr const char *lessonSuffix = ".vqmr";

std::int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

LessonRecording::LessonRecording(std::uint32_t roomId, std::uint32_t userId)
    : m_roomId(roomId), m_userId(userId)
{
}

LessonRecording::~LessonRecording()
{
    // The recorder must end here: m_hasFailed is declared after m_recorder and so is destroyed
    // first, while the callback could still write to it.
    stop();
}

std::string LessonRecording::folder()
{
    return os::localAppDataFolder() + "/KuvoRuVuvuza/recordings";
}

bool LessonRecording::start()
{
    if (m_recorder)
        return true;
    std::error_code error;
    fs::create_directories(folder(), error);
    // Milliseconds keep two recordings of one room and user apart.
    m_runningPath = folder() + "/" + std::to_string(m_roomId) + "_" + std::to_string(m_userId) + "_"
                    + std::to_string(nowMs()) + lessonSuffix;
    // Cleared before the recorder exists, because its thread may report a failure at once and a
    // later reset would wipe that out.
    m_hasFailed = false;
    m_recorder.reset(courseware::courseware_record::create(m_runningPath.c_str(), m_lastWidth, m_lastHeight,
                                                            picturesPerSecond, &LessonRecording::onProgress,
                                                            this));
    if (!m_recorder) {
        // Clears away whatever a failed create left behind; with the error_code form a file that
        // does not exist is no problem.
        fs::remove(m_runningPath, error);
        m_runningPath.clear();
        return false;
    }
    return true;
}

void LessonRecording::stop()
{
    // Without this return a second stop would replace the finished path with an empty one.
    if (!m_recorder)
        return;
    m_recorder.reset(); // waits until the file is closed
    // An earlier finished file that was not dropped is forgotten here, but stays in the folder
    // until keepNewest removes it.
    m_finishedPath = m_runningPath;
    m_runningPath.clear();
}

// The size is remembered even while nothing records, so the next start opens its file with the
// size of the latest picture.
void LessonRecording::putPicture(const ArgbPicture &picture)
{
    m_lastWidth = picture.width;
    m_lastHeight = picture.height;
    if (m_recorder)
        m_recorder->put_picture(picture.pixels.data(), picture.width, picture.height, 0);
}

void LessonRecording::dropFinished()
{
    std::error_code error;
    if (!m_finishedPath.empty())
        fs::remove(m_finishedPath, error);
    m_finishedPath.clear();
}

// Goes by the folder, not by this object, so files of other rooms and users count too. With keep =
// 3 and five files, the sort puts the newest first and indexes 3 and 4 are deleted.
void LessonRecording::keepNewest(int keep)
{
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const fs::directory_entry &entry : fs::directory_iterator(folder(), error)) {
        if (entry.is_regular_file(error) && entry.path().extension() == lessonSuffix)
            files.emplace_back(entry.last_write_time(error), entry.path());
    }
    if (files.size() <= static_cast<std::size_t>(keep))
        return;
    std::sort(files.begin(), files.end(), [](const auto &a, const auto &b) { return a > b; });
    for (std::size_t i = static_cast<std::size_t>(keep); i < files.size(); ++i)
        fs::remove(files[i].second, error);
}

// Runs on the recorder's thread, so it touches nothing but the atomic flag; `user` is the object
// that start passed in.
void LessonRecording::onProgress(unsigned seconds, void *user)
{
    if (seconds == microphoneFailed)
        static_cast<LessonRecording *>(user)->m_hasFailed = true;
}

} // namespace mediahub
