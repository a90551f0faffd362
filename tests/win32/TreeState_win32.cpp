// TreeState's readers on Windows, over the wide API with \\?\ paths so that any depth works
// (posix/reliability/TreeState.cpp is POSIX). Windows has files, folders and reparse points
// (reported as links, their target not read); no modes. WalkTree, which hands out POSIX
// descriptors, has no Windows form.
#include <windows.h>

#include "logic/reliability/TreeState.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

// C:/t/a/ becomes \\?\C:\t\a. The cut stops at 7 characters so that a drive's root, \\?\C:\, keeps
// the backslash it needs.
std::wstring LongForm(const std::string& path) {
  std::wstring wide = L"\\\\?\\" + Wide(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  while (wide.size() > 7 && wide.back() == L'\\') wide.pop_back();
  return wide;
}

// A file that cannot be opened hashes to 0, without an error to the caller.
std::uint64_t HashFile(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 0;
  // The hash of no data is the starting value, and each block is then hashed on from the result so
  // far, so the file need not fit in memory.
  std::uint64_t hash = ContentHash({});
  // Static, to keep 64 KiB off the stack below Walk's recursion; one thread at a time may
  // therefore hash.
  static char buffer[1 << 16];
  for (DWORD n = 0; ReadFile(file, buffer, sizeof buffer, &n, nullptr) && n > 0;) {
    hash = ContentHash({buffer, n}, hash);
  }
  CloseHandle(file);
  return hash;
}

EntryState StateOf(const std::wstring& path, DWORD attributes, FILETIME written, std::uint64_t size,
                   bool hash) {
  EntryState s;
  // This test must come first: a link to a folder carries the directory attribute as well and
  // would otherwise be reported as a folder.
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    s.type = 'l';
  } else if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    s.type = 'd';
  } else {
    s.type = 'f';
    // Only files get a size and a hash; links and folders keep EntryState's defaults.
    s.size = size;
    if (hash) s.hash = HashFile(path);
  }
  const std::uint64_t ticks = (std::uint64_t{written.dwHighDateTime} << 32) | written.dwLowDateTime;
  s.mtimeNs = static_cast<std::int64_t>(ticks) * 100;
  return s;
}

// Calls `visit` with each entry of the folder (pre-order, folders entered, links not), its
// path relative to the top and its find data.
template <typename Visit>
void Walk(const std::wstring& dir, const std::string& prefix, const Visit& visit) {
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = data.cFileName;
    // Entering these two would walk the same folder, or its parent, over and over.
    if (name == L"." || name == L"..") continue;
    const std::string path = prefix + Narrow(name);
    visit(dir + L"\\" + name, Narrow(name), path, data);
    if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
      // The search handle of each folder stays open while those below it are walked, so one is
      // held for each level.
      Walk(dir + L"\\" + name, path + "/", visit);
    }
  } while (FindNextFileW(find, &data));
  FindClose(find);
}

}  // namespace

// Names come in the order the file system gives them, unsorted. A folder that cannot be searched
// gives an empty list, just as an empty one does.
std::vector<std::string> EntryNames(const std::string& dir) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW data;
  const HANDLE find = FindFirstFileW((LongForm(dir) + L"\\*").c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::wstring name = data.cFileName;
    if (name != L"." && name != L"..") names.push_back(Narrow(name));
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

TreeState ReadTreeState(const std::string& top, const NameFilter& hashName,
                        const NameFilter& only) {
  TreeState state;
  const std::wstring root = LongForm(top);
  WIN32_FILE_ATTRIBUTE_DATA info;
  // A top that is missing gives an empty state, without even the "" entry.
  if (!GetFileAttributesExW(root.c_str(), GetFileExInfoStandard, &info)) return state;
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  // The top is kept under the empty key, and hashName is asked about its whole path, not its last
  // name. Without a hashName every file is hashed.
  state[""] =
      StateOf(root, info.dwFileAttributes, info.ftLastWriteTime, size, !hashName || hashName(top));
  if (state[""].type != 'd') return state;
  Walk(root, "",
       [&](const std::wstring& path, const std::string& name, const std::string& rel,
           const WIN32_FIND_DATAW& data) {
         // This leaves out the entry alone: Walk still enters a folder refused here, so entries
         // below it that pass are recorded.
         if (only && !only(name)) return;
         const std::uint64_t bytes = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
         state[rel] = StateOf(path, data.dwFileAttributes, data.ftLastWriteTime, bytes,
                              !hashName || hashName(name));
       });
  return state;
}

}  // namespace sw::test
