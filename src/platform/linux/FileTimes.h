#pragma once

#include <cstdint>

#include "platform/common/FileTimeMath.h"

namespace sw::linuxfs {

// The same instant shifted by the local time zone's offset at that instant (TZ honoured); false
// when the instant is out of range.
bool ToLocalFileTime(std::uint64_t utc, std::uint64_t& local);

}  // namespace sw::linuxfs
