#pragma once

namespace courseware {

// The library's one diagnostic: a recorder or player that could not be made says so
// on the standard output, in the line its callers look for.
void report_create_failure();

} // namespace courseware
