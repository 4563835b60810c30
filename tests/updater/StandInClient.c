/* Stands in for the installed client: carries a version note and waits to be ended.
   With the argument "stubborn" it ignores the request to end (SIGTERM). */
#include <signal.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc > 1 && strcmp(argv[1], "stubborn") == 0)
        signal(SIGTERM, SIG_IGN);
    for (;;)
        pause();
}
