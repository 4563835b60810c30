#include "os/crash_dump.h"

#include "os/tick.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kPathBytes = 4096;
constexpr int kMaxFrames = 64;
// Large enough for the handler's own frames after the thread's stack overflowed.
constexpr std::size_t kAltStackBytes = 64 * 1024;

// Written once by installCrashDumpHandler, read only by the handler.
char g_dumpFolder[kPathBytes] = {};
std::size_t g_dumpFolderLength = 0;

// A small fixed-size text builder that uses nothing but memcpy, for the handler.
struct Text
{
    char bytes[kPathBytes + 64] = {};
    std::size_t length = 0;

    void add(const char *text, std::size_t count)
    {
        if (count > sizeof bytes - 1 - length)
            count = sizeof bytes - 1 - length;
        std::memcpy(bytes + length, text, count);
        length += count;
        bytes[length] = '\0';
    }
    void add(const char *text) { add(text, std::strlen(text)); }
    void addNumber(std::uintptr_t value, unsigned base)
    {
        char digits[32];
        std::size_t count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value != 0);
        char reversed[32];
        for (std::size_t i = 0; i < count; ++i)
            reversed[i] = digits[count - 1 - i];
        add(reversed, count);
    }
};

void writeAll(int fd, const char *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

void copyFile(const char *path, int fd)
{
    const int source = ::open(path, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = ::read(source, buffer, sizeof buffer)) > 0)
        writeAll(fd, buffer, static_cast<std::size_t>(count));
    ::close(source);
}

// Writes one dump file: what can be learnt from inside a signal handler.
void WriteMiniDump(const char *path, int signalNumber, const siginfo_t *info)
{
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    Text header;
    header.add("signal ");
    header.addNumber(static_cast<unsigned>(signalNumber), 10);
    header.add("\nfault address 0x");
    header.addNumber(reinterpret_cast<std::uintptr_t>(info ? info->si_addr : nullptr), 16);
    header.add("\npid ");
    header.addNumber(static_cast<unsigned>(::getpid()), 10);
    header.add("\n\nbacktrace:\n");
    writeAll(fd, header.bytes, header.length);

    void *frames[kMaxFrames];
    const int frameCount = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, frameCount, fd);

    const char mapsTitle[] = "\nmaps:\n";
    writeAll(fd, mapsTitle, sizeof mapsTitle - 1);
    copyFile("/proc/self/maps", fd);
    ::close(fd);
}

void CrashDumpFilter(int signalNumber, siginfo_t *info, void *)
{
    const int savedErrno = errno;
    if (g_dumpFolderLength > 0 && !tracerAttached()) {
        // The folder's parents exist (they hold the settings); only its last level may not.
        ::mkdir(g_dumpFolder, 0700);
        Text path;
        path.add(g_dumpFolder, g_dumpFolderLength);
        path.addNumber(tickMs(), 10);
        path.add(".dmp");
        WriteMiniDump(path.bytes, signalNumber, info);
    }
    errno = savedErrno;
    // SA_RESETHAND has put the default action back: raising again ends the process
    // the way the signal would have without us (core file, exit status).
    ::raise(signalNumber);
}

void installAlternateStack()
{
    static char stackBytes[kAltStackBytes];
    stack_t stack{};
    stack.ss_sp = stackBytes;
    stack.ss_size = sizeof stackBytes;
    sigaltstack(&stack, nullptr);
}

} // namespace

bool tracerAttached()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char status[4096];
    const ssize_t count = ::read(fd, status, sizeof status - 1);
    ::close(fd);
    if (count <= 0)
        return false;
    status[count] = '\0';
    const char *field = std::strstr(status, "TracerPid:");
    if (!field)
        return false;
    field += sizeof "TracerPid:" - 1;
    while (*field == ' ' || *field == '\t')
        ++field;
    return *field >= '1' && *field <= '9';
}

bool installCrashDumpHandler(const std::string &dumpFolder)
{
    if (dumpFolder.size() < kPathBytes - 32) {
        std::memcpy(g_dumpFolder, dumpFolder.data(), dumpFolder.size());
        g_dumpFolder[dumpFolder.size()] = '\0';
        g_dumpFolderLength = dumpFolder.size();
    }
    // The first backtrace() loads the unwinder; do it now, not inside the handler.
    void *warmUp[1];
    backtrace(warmUp, 1);
    installAlternateStack();

    struct sigaction action{};
    action.sa_sigaction = CrashDumpFilter;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool installed = true;
    for (const int signalNumber : kFatalSignals)
        installed = sigaction(signalNumber, &action, nullptr) == 0 && installed;
    return installed;
}

} // namespace os
