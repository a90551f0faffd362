#include "platform/common/NameRules.h"

#include <algorithm>

#include "platform/Path.h"

namespace sw {

namespace {

// * and ? over the whole name; one remembered star suffices for a backtracking-free match.
bool Glob(std::string_view p, std::string_view n) {
  constexpr size_t kNone = std::string_view::npos;
  size_t pi = 0, ni = 0, starP = kNone, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && (p[pi] == '?' || FoldAscii(p[pi]) == FoldAscii(n[ni]))) {
      ++pi;
      ++ni;
    } else if (starP != kNone) {
      pi = starP + 1;
      ni = ++starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// 0 for ".", 1 for "..", 2 for every other name.
int Rank(std::string_view s) {
  if (s.size() > 2 || s.empty() || s[0] != '.') return 2;
  return s.size() == 1 ? 0 : (s[1] == '.' ? 1 : 2);
}

}  // namespace

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  }
  return true;
}

bool HasAsciiLetter(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'z';
  });
}

bool HasWildcards(std::string_view name) {
  return std::any_of(name.begin(), name.end(), [](char c) { return c == '*' || c == '?'; });
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  if (MatchesEverything(pattern)) return true;
  if (Glob(pattern, name)) return true;
  const bool dotStar = pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*";
  return dotStar && name.find('.') == std::string_view::npos &&
         Glob(pattern.substr(0, pattern.size() - 2), name);
}

std::uint64_t NameKey(std::string_view name) {
  const int rank = Rank(name);
  if (rank < 2) return static_cast<std::uint64_t>(rank);
  // Every byte of a name is at least 1, so any name's key is above those of "." and "..".
  std::uint64_t key = 0;
  const size_t n = std::min<size_t>(name.size(), 8);
  for (size_t i = 0; i < 8; ++i) {
    key = (key << 8) | (i < n ? static_cast<unsigned char>(FoldAscii(name[i])) : 0u);
  }
  return key;
}

int CompareNames(std::string_view a, std::string_view b) {
  const int ra = Rank(a), rb = Rank(b);
  if (ra != rb || ra < 2) return ra - rb;
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(FoldAscii(a[i]));
    const auto cb = static_cast<unsigned char>(FoldAscii(b[i]));
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

PathParts SplitLast(std::string_view path) {
  const size_t slash = path.find_last_of(kPathSeparators);
  if (slash == std::string_view::npos) return {std::string_view(), path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace sw
