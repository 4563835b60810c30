/*
 * Formats the message once into a 256-byte buffer, so the log and standard output carry the same,
 * possibly truncated, text.
 */
#include "link_failure.h"

#include "qmltlog.h"

#include <cstdarg>
#include <cstdio>

void report_link_failure(const char *format, ...)
{
    char text[256];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    wq::log("%s", text);
    std::printf("%s\n", text);
}
