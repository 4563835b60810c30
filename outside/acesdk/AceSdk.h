#pragma once

// The exports and callbacks of the answer-keypad station's driver library, as the client
// resolves them by name at each use (the library itself ships with the station). Every
// value crosses as a 32-bit integer. On Linux the library is "libAceSdk.so".

#include <cstdint>

extern "C" {

// The station reports itself, on a thread of the library: the low 16 bits of `station`
// are its id, the low byte of `state` its state (1 connected, anything else gone).
typedef void (*AceConnectCallback)(std::uint32_t station, std::uint32_t, std::uint32_t, std::uint32_t,
                                   std::uint32_t, std::uint32_t state);

// One keypad answer, on a thread of the library: the low 16 bits of `keypad` are the
// keypad's number, the low 16 bits of `options` the chosen options as bits (bit 0 "A").
typedef void (*AceAnswerCallback)(std::uint32_t, std::uint32_t keypad, std::uint32_t, std::uint32_t options,
                                  std::uint32_t);

// "Connect": looks for a station; called with 0, "" and the connection callback, which
// the library keeps for the station's later reports.
typedef int (*AceConnectFunction)(int port, const char *address, AceConnectCallback callback);

// "Choice": starts a choice question on every keypad of the station: the station id,
// 0xFFFF (all keypads), the option count (1 to 9), the most options one answer may hold,
// then 0, 1, 0, 0, 0 and the answer callback.
typedef int (*AceChoiceFunction)(std::uint32_t station, std::uint32_t keypads, std::uint32_t optionCount,
                                 std::uint32_t maxChosen, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t, std::uint32_t, AceAnswerCallback callback);

// "Stop": ends the question on every keypad: the station id and 0xFFFF.
typedef int (*AceStopFunction)(std::uint32_t station, std::uint32_t keypads);

}
