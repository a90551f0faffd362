#pragma once

#include <cstdint>

// GetTickCount64 for every Windows program of ours, Windows XP's included. The static threads
// library imports it (Windows Vista and later), and a program importing a function the system
// lacks does not start: this file defines that import itself. Where the system has the function
// it is called; elsewhere GetTickCount's 32 bits are carried on past each wrap (every 49.7 days;
// the threads library asks for it far more often than that).
namespace sw::win32::xp {

// The 64-bit count at the 32-bit tick `now`, the last count given being `last`: `now` with the
// high part of `last`, one more when the low part has wrapped since.
std::uint64_t ExtendTicks(std::uint32_t now, std::uint64_t last);

// The count as the program's GetTickCount64 gives it.
std::uint64_t TickCount64();

}  // namespace sw::win32::xp
