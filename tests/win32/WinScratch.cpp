#include "win32/WinScratch.h"

#include <windows.h>

#include <stdexcept>
#include <vector>

namespace sw::test {

std::wstring Wide(const std::string& utf8) {
  // The API reports a length of 0 as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  // The first call only measures, the second fills. The length is passed explicitly, so zero
  // characters inside the text survive and no terminator is counted.
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr,
                                    0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), n,
                      nullptr, nullptr);
  return utf8;
}

void RemoveTree(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return;
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    // Windows refuses to delete a read-only entry, so the attribute goes first.
    SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  const bool link = (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    DeleteFileW(path.c_str());
    return;
  }
  // A link to a folder is not entered, or the contents of its target would be deleted;
  // RemoveDirectoryW below takes the link alone.
  if (!link) {
    WIN32_FIND_DATAW data;
    const std::wstring pattern = path + L"\\*";
    HANDLE find = FindFirstFileW(pattern.c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
      // The names are gathered and the search closed before anything is deleted, so the listing
      // does not change underway and no open search handle holds the folder when it is removed.
      std::vector<std::wstring> names;
      do {
        const std::wstring name = data.cFileName;
        if (name != L"." && name != L"..") names.push_back(name);
      } while (FindNextFileW(find, &data));
      FindClose(find);
      for (const std::wstring& name : names) RemoveTree(path + L"\\" + name);
    }
  }
  RemoveDirectoryW(path.c_str());
}

WinScratch::WinScratch() {
  wchar_t temp[MAX_PATH + 1];
  const DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n == 0 || n > MAX_PATH) throw std::runtime_error("no temporary folder");
  std::wstring base(temp, n);
  if (base.back() != L'\\') base.push_back(L'\\');
  for (unsigned attempt = 0;; ++attempt) {
    // With process 1234 and a tick count of 5000 the first name is swtest.1234.5000; adding the
    // attempt gives a new number even when the tick count has not moved.
    const std::wstring candidate = base + L"swtest." + std::to_wstring(GetCurrentProcessId()) +
                                   L"." + std::to_wstring(GetTickCount() + attempt);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      dir_ = Narrow(candidate) + "\\";
      return;
    }
    // Only a name already taken is worth another try; any other error ends at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS || attempt > 100) {
      throw std::runtime_error("cannot make a scratch folder");
    }
  }
}

// LongPath("") ends with a backslash, which is cut because RemoveTree adds its own before each
// name.
WinScratch::~WinScratch() { RemoveTree(LongPath("").substr(0, LongPath("").size() - 1)); }

std::wstring WinScratch::LongPath(const std::string& relative) const {
  std::wstring path = L"\\\\?\\" + Wide(dir_ + relative);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  return path;
}

void WinScratch::File(const std::string& relative, const std::string& content) const {
  HANDLE file = CreateFileW(LongPath(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot create " + relative);
  DWORD written = 0;
  const bool ok =
      content.empty() ||
      (WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
       written == content.size());
  // The handle is closed before the throw, so a failed write does not leave the file open.
  CloseHandle(file);
  if (!ok) throw std::runtime_error("cannot write " + relative);
}

void WinScratch::Mkdir(const std::string& relative) const {
  if (!CreateDirectoryW(LongPath(relative).c_str(), nullptr)) {
    throw std::runtime_error("cannot make folder " + relative);
  }
}

std::string WinScratch::Read(const std::string& relative) const {
  HANDLE file = CreateFileW(LongPath(relative).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + relative);
  std::string content;
  char buffer[65536];
  DWORD got = 0;
  // At the end of the file ReadFile succeeds with 0 bytes, which ends the loop.
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    content.append(buffer, got);
  }
  CloseHandle(file);
  return content;
}

bool WinScratch::Exists(const std::string& relative) const {
  return Attributes(relative) != INVALID_FILE_ATTRIBUTES;
}

unsigned long WinScratch::Attributes(const std::string& relative) const {
  return GetFileAttributesW(LongPath(relative).c_str());
}

long RunAndWait(std::wstring commandLine, unsigned long waitMs) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // CreateProcessW may write into the command line, hence the parameter taken by value and passed
  // as a writable buffer.
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                      nullptr, nullptr, &startup, &process)) {
    return -1;
  }
  // A program still running after the wait is left to run, and the code read below is then
  // STILL_ACTIVE, 259.
  WaitForSingleObject(process.hProcess, waitMs);
  DWORD code = static_cast<DWORD>(-1);
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  return static_cast<long>(code);
}

}  // namespace sw::test
