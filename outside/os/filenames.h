#pragma once

#include <string>

namespace os {

// The last component of a path or name from outside ('/' and '\' both separate), for
// use as a file name inside a folder we chose. Empty when nothing safe is left: an
// empty last component, ".", "..", or any control character (NUL included).
std::string bareFileName(const std::string &name);

} // namespace os
