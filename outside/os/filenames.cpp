/*
 * Cuts a name down to its last component, so "a/b\c.txt" gives "c.txt", and returns an empty
 * string instead of repairing an unusable one.
 */
#include "os/filenames.h"

namespace os {

std::string bareFileName(const std::string &name)
{
    const std::string::size_type separator = name.find_last_of("/\\");
    std::string bare = separator == std::string::npos ? name : name.substr(separator + 1);
    if (bare == "." || bare == "..")
        return std::string();
    for (const char c : bare)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::string();
    return bare;
}

} // namespace os
