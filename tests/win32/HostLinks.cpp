#include "win32/HostLinks.h"

#include <windows.h>

#include "platform/win32/NewerFunction.h"
#include "win32/WinScratch.h"

namespace sw::test {

bool UnderWine() {
  return win32::SystemFunction<const char*(CDECL*)()>(L"ntdll.dll", "wine_get_version") != nullptr;
}

std::wstring HostPath(const std::wstring& path) {
  using ToUnix = char* (*)(const wchar_t*);
  const auto toUnix = win32::SystemFunction<ToUnix>(L"kernel32.dll", "wine_get_unix_file_name");
  char* unix = toUnix != nullptr ? toUnix(path.c_str()) : nullptr;
  if (unix == nullptr) return {};
  const std::wstring host = Wide(unix);
  HeapFree(GetProcessHeap(), 0, unix);
  return host;
}

bool MakeWindowsSymlink(const std::wstring& link, const std::wstring& target, unsigned long flags) {
  using CreateFn = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
  // The tests' own links: not hidden with the newer functions.
  const auto create = win32::SystemFunction<CreateFn>(L"kernel32.dll", "CreateSymbolicLinkW");
  return create != nullptr && create(link.c_str(), target.c_str(), flags) != 0;
}

void RunOnHost(const std::wstring& arguments) {
  // The exit code is dropped: callers that need the outcome must look for it themselves, as
  // MakeUnixSymlink does.
  RunAndWait(L"start.exe /wait /unix " + arguments, 30000);
}

// The host's path of an entry as spelt, even where Wine would find another spelling of it: the
// folder's host path and the name itself.
std::wstring HostPathAsSpelt(const std::wstring& path) {
  const size_t slash = path.rfind(L'\\');
  if (slash == std::wstring::npos) return {};
  // For \\?\C:\t\a the folder \\?\C:\t is translated and "/a" appended untouched.
  const std::wstring folder = HostPath(path.substr(0, slash));
  return folder.empty() ? folder : folder + L"/" + path.substr(slash + 1);
}

bool MakeUnixSymlink(const std::wstring& link, const std::wstring& target, bool relative) {
  if (!UnderWine()) return false;
  const std::wstring hostLink = HostPathAsSpelt(link);
  const std::wstring hostTarget = relative ? target : HostPath(target);
  if (hostLink.empty() || hostTarget.empty()) return false;
  RunOnHost(L"/bin/ln -s \"" + hostTarget + L"\" \"" + hostLink + L"\"");
  // The host program may outlive start's wait: give it a moment to make the link.
  for (int i = 0; i < 50 && GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) {
    // At most 50 rounds of 100 ms, about 5 seconds.
    Sleep(100);
  }
  return GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

HostLinkRemover::~HostLinkRemover() {
  const std::wstring host = HostPathAsSpelt(link);
  if (!host.empty() && (always || GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES)) {
    RunOnHost(L"/bin/rm -f \"" + host + L"\"");
  }
}

}  // namespace sw::test
