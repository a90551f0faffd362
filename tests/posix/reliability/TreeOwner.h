#pragma once

#include <sys/types.h>

#include <string>

namespace sw::test {

// Gives the whole tree below `top` (and `top` itself) to the user and group, never following links.
void ChownTree(const std::string& top, uid_t uid, gid_t gid);

}  // namespace sw::test
