#pragma once

#include "platform/Shell.h"

namespace sw::view {

// Opens a document or address with the desktop's default handler (xdg-open through Qt, with an
// argument list, never a shell command line).
class QtShell : public IShell {
 public:
  static constexpr long kOpened = 33;
  static constexpr long kFileNotFound = 2;

  // kOpened when the desktop took it, kFileNotFound when nothing could open it.
  long OpenDocument(const std::string& file) override;
};

}  // namespace sw::view
