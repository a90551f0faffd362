#pragma once

#include <string>
#include <vector>

#include "app/Main.h"
#include "netscape/PathList.h"

namespace sw {

// Reaches Main's private routines and flags for tests.
struct MainTestAccess {
  static void GetWindowsDir(Main& m) { m.GetWindowsDir(); }
  static void GetNetscapeDir(Main& m) { m.GetNetscapeDir(); }
  static void FindProfileFiles(Main& m, const std::string& name) { m.FindProfileFiles(name); }
  static void FindFilesRecursive(Main& m, std::string start, const std::string& pattern,
                                 std::vector<std::string>* files, PathList* dirs,
                                 bool collectDirs) {
    m.FindFilesRecursive(std::move(start), pattern, files, dirs, collectDirs);
  }
  static bool& Cancelled(Main& m) { return m.mblnCancelled; }
  static bool& NoneFound(Main& m) { return m.mblnNoneFound; }
  static std::string& NetscapeDir(Main& m) { return m.mstrNetscapeDir; }
};

}  // namespace sw
