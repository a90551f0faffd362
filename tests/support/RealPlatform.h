#pragma once

// The file services and finder of the system the tests run on. This header is the one place that
// picks the platform's implementation; rigs, tests and benchmarks name only these aliases, so a
// build for another system chooses its own here and nowhere else.

#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxFindApi.h"

namespace sw::test {

using RealFileSystem = LinuxFileSystem;
using RealFindApi = LinuxFindApi;

}  // namespace sw::test
