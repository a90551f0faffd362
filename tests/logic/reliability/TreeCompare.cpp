// The parts of TreeState that read nothing from disk, shared by both systems' readers.
#include <cstring>
#include <sstream>

#include "logic/reliability/TreeState.h"

namespace sw::test {

// Optimised even in unoptimised builds: the tests hash files of hundreds of megabytes.
[[gnu::optimize("O2")]] std::uint64_t ContentHash(std::string_view bytes, std::uint64_t hash) {
  size_t i = 0;
  for (; i + 8 <= bytes.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    hash = (hash ^ word) * 1099511628211ull;
  }
  for (; i < bytes.size(); ++i)
    hash = (hash ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
  return hash;
}

bool SameNameNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

std::string TreeDifferences(const TreeState& before, const TreeState& after) {
  std::ostringstream out;
  for (const auto& [path, state] : before) {
    const auto it = after.find(path);
    if (it == after.end()) {
      out << "removed: " << path << "\n";
    } else if (!(it->second == state)) {
      out << "changed: " << path << " (type " << state.type << "->" << it->second.type << ", size "
          << state.size << "->" << it->second.size << ")\n";
    }
  }
  for (const auto& [path, state] : after) {
    if (before.count(path) == 0) out << "added: " << path << "\n";
  }
  return out.str();
}

}  // namespace sw::test
