#pragma once

// The file services, finder and read-ahead of the system the tests run on. This header is the one place that
// picks the platform's implementation; rigs, tests and benchmarks name only these aliases, so a
// build for another system chooses its own here and nowhere else.

#ifdef _WIN32
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/ReadAhead.h"
#include "platform/win32/Win32FindApi.h"
#else
#include "platform/linux/ReadAhead.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxFindApi.h"
#endif

namespace sw::test {

#ifdef _WIN32
using RealFileSystem = Win32FileSystem;
using RealFindApi = Win32FindApi;
using RealReadAheadSystem = win32::ReadAheadSystem;
#else
using RealFileSystem = LinuxFileSystem;
using RealFindApi = LinuxFindApi;
using RealReadAheadSystem = linuxfs::ReadAheadSystem;
#endif

}  // namespace sw::test
