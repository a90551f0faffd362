#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/FindApi.h"
#include "platform/RunTimeError.h"

namespace sw::test {

// Every name a search delivers, in order; empty when FirstEntry finds nothing.
inline std::vector<std::string> FindNames(IFindApi& api, const std::string& pattern) {
  std::vector<std::string> names;
  FindData data;
  const FindHandle handle = api.FirstEntry(pattern, data);
  if (handle == kInvalidFindHandle) return names;
  do {
    names.push_back(data.cFileName);
  } while (api.NextEntry(handle, data));
  EXPECT_TRUE(api.CloseSearch(handle));
  return names;
}

// The run-time error that `action` raises; fails the test when it raises none.
inline RunTimeError CaughtError(const std::function<void()>& action) {
  try {
    action();
  } catch (const RunTimeError& error) {
    return error;
  }
  ADD_FAILURE() << "no run-time error raised";
  return RunTimeError(0, "", "");
}

// Expects the numbered error of the file services, naming `what`.
inline void ExpectFileError(const std::function<void()>& action, long number,
                            const std::string& text, const std::string& what) {
  const RunTimeError error = CaughtError(action);
  EXPECT_EQ(error.Number(), number);
  EXPECT_EQ(error.Source(), kAppTitle);
  EXPECT_EQ(error.Description(), text + ": " + what);
}

}  // namespace sw::test
