#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/common/WrittenTally.h"
#include "platform/win32/SafeOpen.h"

namespace sw::win32 {

// Whether what is written is read back whole before it replaces anything: under Wine, where the
// host's file system may be served by a driver in user space that reports a write or a truncate
// as done without doing it (fusefat). Windows' own drivers are taken at their word.
bool MayMisreport();

// The size of the open file; -1 when it cannot be asked.
long long StoredSize(HANDLE file);

// The digest (WrittenTally's) of the open file's bytes from its start (the handle must allow
// reading).
std::optional<std::uint64_t> HashFromStart(HANDLE file);

// Whether the open file `file`, the entry `name` of the open folder `folder`, holds `size` bytes
// and, when a `digest` is given, bytes of that digest, read back through a handle of their own (a
// new open, so nothing cached for the one that wrote them is what is read).
bool HoldsWritten(HANDLE file, HANDLE folder, std::wstring_view name, std::uint64_t size,
                  std::optional<std::uint64_t> digest);

}  // namespace sw::win32
