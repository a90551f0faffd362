#pragma once

#include <string>

namespace sw::test {

// Under Wine, the host system seen from the Windows side: its own programs and its paths. Outside
// Wine each of these does nothing and says so.

bool UnderWine();

// The host's path of a \\?\ path in a drive; empty outside Wine.
std::wstring HostPath(const std::wstring& path);

// The same for an entry as spelt, even where Wine would find another spelling of it.
std::wstring HostPathAsSpelt(const std::wstring& path);

// Runs a program of the host system (Wine's start /unix) with its arguments and waits for it.
void RunOnHost(const std::wstring& arguments);

// A symbolic link of the host system at `link`, made by the host's own ln, to `target` as given
// (a \\?\ path, made the host's absolute path, or, with `relative`, the text itself). True when
// Wine shows it (never for a dangling one).
bool MakeUnixSymlink(const std::wstring& link, const std::wstring& target, bool relative = false);

// A Windows symbolic link (CreateSymbolicLinkW, looked up at run time: Windows XP has none);
// `flags` as that function's. False when it is not made or the system cannot make one.
constexpr unsigned long kFolderSymlink = 0x1;        // SYMBOLIC_LINK_FLAG_DIRECTORY
constexpr unsigned long kUnprivilegedSymlink = 0x2;  // developer mode's symbolic links
bool MakeWindowsSymlink(const std::wstring& link, const std::wstring& target, unsigned long flags);

// Wine removes no host link; the host's rm takes it when the test ends (when Wine still shows it,
// or `always`: a dangling one Wine does not show).
struct HostLinkRemover {
  std::wstring link;
  bool always = false;
  ~HostLinkRemover();
};

}  // namespace sw::test
