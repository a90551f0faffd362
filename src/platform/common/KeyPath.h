#pragma once

#include <string>

namespace sw {

// Whether `subKey` names a key below a registry root, as IRegistry::DeleteKey takes it: not empty,
// no empty component (which would widen a deletion, up to the whole root) and no NUL (which would
// cut the path short on its way to the system).
bool IsKeyPath(const std::string& subKey);

}  // namespace sw
