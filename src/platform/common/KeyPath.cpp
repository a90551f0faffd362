#include "platform/common/KeyPath.h"

namespace sw {

bool IsKeyPath(const std::string& subKey) {
  if (subKey.empty() || subKey.front() == '\\' || subKey.back() == '\\') return false;
  return subKey.find('\0') == std::string::npos && subKey.find("\\\\") == std::string::npos;
}

}  // namespace sw
