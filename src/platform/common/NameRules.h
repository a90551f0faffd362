#pragma once

#include <cstdint>
#include <string_view>

namespace sw {

// Name rules of the paths the browsers use under Wine. Case folding is ASCII only (A-Z, a-z), so a
// folded name keeps its length; every other byte is compared as it is.

// Upper-case form of one byte (ASCII letters only).
inline char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool EqualsNoCase(std::string_view a, std::string_view b);
bool HasAsciiLetter(std::string_view name);

// True when a name holds one of the wildcards * (any run, possibly empty) or ? (one byte).
bool HasWildcards(std::string_view name);

// Matches a name against a pattern without regard to ASCII case. A pattern ending in ".*" also
// matches a name without a dot that the part before ".*" matches whole, so "*.*" matches every
// name and "Cookie*.*" matches "Cookie.txt", "Cookies" and "Cookie" but not "MyCookie".
bool MatchesPattern(std::string_view pattern, std::string_view name);
// True for the patterns that match every name ("*" and "*.*").
inline bool MatchesEverything(std::string_view pattern) {
  return pattern == "*" || pattern == "*.*";
}

// The order in which a listing delivers names: "." and ".." first, then by the upper-case form of
// the name, ties by the raw bytes, so the order is total and the same on every machine.
int CompareNames(std::string_view a, std::string_view b);
inline bool NameLess(std::string_view a, std::string_view b) { return CompareNames(a, b) < 0; }
// The one rule of which entries a walk of the profile search goes into, which the read-ahead
// predicts by too: a directory as the finder reports it (a link never is one) whose name does not
// start with a full stop ("." and ".." included).
inline bool WalkEnters(std::string_view name, bool directory) {
  return directory && !name.empty() && name.front() != '.';
}

// A number that orders as CompareNames orders by the first eight bytes of the name: names whose
// keys differ compare as their keys do; names with equal keys must be compared whole.
std::uint64_t NameKey(std::string_view name);

// A path split after its last separator ('/', and '\\' on Windows): the directory part keeps the
// separator ("" when the path has none) and the last component may be empty (a path ending with
// '/').
struct PathParts {
  std::string_view dir;
  std::string_view last;
};
PathParts SplitLast(std::string_view path);

}  // namespace sw
