// Crashes on purpose with the signal named on the command line, after installing the
// crash-dump handler for the folder named there:  crash_child FOLDER/ SIGNAL
#include "os/crash_dump.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>

static volatile int *g_nowhere = nullptr;

// Reads through the null pointer on purpose: the real fatal signal is the point, also in
// a build that checks for undefined behaviour.
__attribute__((no_sanitize("undefined"))) static int readNowhere()
{
    return *g_nowhere;
}

int main(int argc, char *argv[])
{
    if (argc != 3)
        return 2;
    // The test checks the dump, not a core file of its own.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    if (!os::installCrashDumpHandler(argv[1]))
        return 3;
    const char *how = argv[2];
    if (std::strcmp(how, "segv") == 0)
        return readNowhere();
    if (std::strcmp(how, "abort") == 0)
        std::abort();
    std::raise(std::atoi(how));
    return 4;
}
