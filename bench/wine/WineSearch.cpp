// The Windows side of the benchmark's rows under Wine (WineRows.cpp runs it through `wine`):
//   scrubwarden_winesearch search ROOT FILE   the profile search for FILE below ROOT (a Windows
//                                             path ending with '\'), in this process
//   scrubwarden_winesearch floor ROOT         Wine's floor: each folder opened by name from its
//                                             parent's handle and listed, nothing else
// Prints the seconds the work took and what it found (files, or folders read), so that Wine's
// start of the process is not counted.
#define WIN32_NO_STATUS
#include <windows.h>
#undef WIN32_NO_STATUS
#include <ntstatus.h>
#include <winternl.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "BenchRig.h"
#include "platform/win32/NtApi.h"
#include "support/MainTestAccess.h"

namespace {

double Now() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::wstring Wide(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  return out;
}

HANDLE OpenBelow(HANDLE parent, std::wstring_view name) {
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.data());
  text.Length = text.MaximumLength = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  OBJECT_ATTRIBUTES object;
  InitializeObjectAttributes(&object, &text, OBJ_CASE_INSENSITIVE, parent, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  const NTSTATUS status = NtCreateFile(
      &handle, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE, &object, &io, nullptr, 0,
      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_OPEN,
      FILE_DIRECTORY_FILE | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  return NT_SUCCESS(status) ? handle : nullptr;
}

// Depth first, one handle a level: every folder listed, its subfolders opened from it.
size_t FloorWalk(const std::wstring& root) {
  struct Level {
    HANDLE folder;
    std::vector<std::wstring> subfolders;
  };
  constexpr ULONG kBytes = 64 << 10;
  const auto buffer = std::make_unique<LONGLONG[]>(kBytes / sizeof(LONGLONG));
  std::vector<Level> stack;
  size_t read = 0;
  auto enter = [&](HANDLE folder) {
    Level level{folder, {}};
    for (bool restart = true;; restart = false) {
      if (sw::win32::ReadFolder(folder, buffer.get(), kBytes, restart) != 0) break;
      for (const auto* at = reinterpret_cast<const unsigned char*>(buffer.get());;) {
        const auto& info = *reinterpret_cast<const FILE_ID_BOTH_DIR_INFORMATION*>(at);
        const std::wstring_view name(info.FileName, info.FileNameLength / sizeof(wchar_t));
        if ((info.FileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && name != L"." &&
            name != L"..") {
          level.subfolders.emplace_back(name);
        }
        if (info.NextEntryOffset == 0) break;
        at += info.NextEntryOffset;
      }
    }
    ++read;
    stack.push_back(std::move(level));
  };
  HANDLE top = CreateFileW(root.c_str(), FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES | SYNCHRONIZE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (top == INVALID_HANDLE_VALUE) return 0;
  enter(top);
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.subfolders.empty()) {
      CloseHandle(level.folder);
      stack.pop_back();
      continue;
    }
    const std::wstring name = std::move(level.subfolders.back());
    level.subfolders.pop_back();
    if (HANDLE sub = OpenBelow(level.folder, name)) enter(sub);
  }
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "search") == 0) {
    sw::bench::BenchRig rig(argv[2]);
    sw::MainTestAccess::NetscapeDir(rig.main) = argv[2];
    const double start = Now();
    sw::MainTestAccess::FindProfileFiles(rig.main, argv[3]);
    const double seconds = Now() - start;
    const size_t found = rig.main.NoneFound() ? 0 : rig.main.FoundFiles().size();
    std::printf("%.6f %zu\n", seconds, found);
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "floor") == 0) {
    const double start = Now();
    const size_t read = FloorWalk(L"\\\\?\\" + Wide(argv[2]));
    std::printf("%.6f %zu\n", Now() - start, read);
    return 0;
  }
  std::fprintf(stderr, "usage: scrubwarden_winesearch search ROOT FILE | floor ROOT\n");
  return 2;
}
