#pragma once

#include <cstdint>

#include "platform/win32/NewerFunction.h"

namespace sw::test {

// The functions newer than Windows XP hidden for its life, as on XP, and the fallbacks that the
// code under test took meanwhile: none means the fallback did not run.
class HiddenNewerFunctions {
 public:
  HiddenNewerFunctions() : before_(win32::FallbacksTaken()) { win32::HideNewerFunctions(true); }
  ~HiddenNewerFunctions() { win32::HideNewerFunctions(false); }
  HiddenNewerFunctions(const HiddenNewerFunctions&) = delete;
  HiddenNewerFunctions& operator=(const HiddenNewerFunctions&) = delete;

  std::uint64_t FallbacksTaken() const { return win32::FallbacksTaken() - before_; }

 private:
  const std::uint64_t before_;
};

}  // namespace sw::test
