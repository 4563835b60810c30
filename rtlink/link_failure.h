#pragma once

// The one road for the link's failure messages that no return value carries (a
// microphone that cannot be opened, a level meter that cannot be made): a line in the
// library's log and, as the classroom's support has always read them, on the standard
// output. Any thread.
void report_link_failure(const char *format, ...) __attribute__((format(printf, 1, 2)));
