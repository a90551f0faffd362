#pragma once

#include <string>

namespace sw {

// Hands a document or address to the desktop's default handler.
class IShell {
 public:
  virtual ~IShell() = default;
  // Above 32 on success, 32 or less on failure (the shell's error value).
  virtual long OpenDocument(const std::string& file) = 0;
};

}  // namespace sw
