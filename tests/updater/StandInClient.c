/* Stands in for the installed client: carries a version note and waits to be ended. */
#include <unistd.h>

int main(void)
{
    for (;;)
        pause();
}
