#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace os {

// The build stamps every program it ships with its version as an ELF note: owner
// "Kuvo", type fileVersionNoteType, the version text NUL-terminated as the note's
// descriptor, in an allocated note section so the loader's PT_NOTE segments list it
// (see VersionNote.cmake). It stands in for the version resource of a Windows program.
constexpr std::uint32_t fileVersionNoteType = 1;

// The file version recorded in the program at path, e.g. "2.1.0"; empty when the file
// is missing, no little-endian ELF file, or carries no version note.
std::string fileVersion(const std::string &path);

// The same for a program image already in memory: every offset and length the image
// names is checked against its size. Empty when there is no well-formed version note.
std::string fileVersionOfImage(const std::uint8_t *image, std::size_t size);

} // namespace os
