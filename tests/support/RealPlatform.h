#pragma once

// The real platform the tests run the logic on: the one place that chooses it.
#ifdef _WIN32
#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FindApi.h"
#else
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/LinuxFindApi.h"
#endif

namespace sw::test {

#ifdef _WIN32
using RealFileSystem = Win32FileSystem;
using RealFindApi = Win32FindApi;
#else
using RealFileSystem = LinuxFileSystem;
using RealFindApi = LinuxFindApi;
#endif

}  // namespace sw::test
