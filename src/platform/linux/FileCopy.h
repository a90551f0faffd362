#pragma once

#include <string>

namespace sw::linuxfs {

// Copies everything from `in` (at its start) to `out` (empty): in the kernel where it can, else
// through a large buffer. Read failures name `source`, write failures `target`.
void CopyContents(int in, int out, const std::string& source, const std::string& target);

}  // namespace sw::linuxfs
