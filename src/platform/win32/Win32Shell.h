#pragma once

#include "platform/Shell.h"

namespace sw {

// Opens a document or address with the handler Windows has for it (ShellExecuteW "open").
class Win32Shell : public IShell {
 public:
  // ShellExecuteW's value: above 32 on success. Text that is not UTF-8 is not opened (2, file not
  // found) rather than opened with a '?' in it.
  long OpenDocument(const std::string& file) override;
};

}  // namespace sw
