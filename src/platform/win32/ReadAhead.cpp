#include "platform/win32/ReadAhead.h"

#include <exception>

#include "platform/win32/PathWalk.h"
#include "platform/win32/WinPath.h"

namespace sw::win32 {

bool HasSubfolder(const std::vector<DirEntry>& entries) {
  for (const DirEntry& entry : entries) {
    if (IsRealDirectory(entry.attributes) && entry.name != "." && entry.name != "..") return true;
  }
  return false;
}

unsigned ReadAheadSystem::Processors() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  unsigned count = 0;
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

bool ReadAheadSystem::Read(const ListedFolder& parent, std::string_view dir,
                           std::string_view /*name*/, FolderListing& out,
                           std::unique_ptr<ListedFolder>& opened) {
  const std::string path(dir);
  // The folder the walk's own listing of `path` would open: the same conversion of the same text,
  // which must name a folder right below the parent's.
  WidePath wide = ToWidePath(path);
  if (wide.error != 0) return false;
  if (wide.path.back() != L'\\') wide.path.push_back(L'\\');
  if (wide.path.size() + 3 > kMaxWidePath) return false;  // the walk's own read says why
  const size_t slash = wide.path.rfind(L'\\', wide.path.size() - 2);
  if (slash == std::wstring::npos || slash + 1 != parent.path.size() ||
      wide.path.compare(0, parent.path.size(), parent.path) != 0) {
    return false;
  }
  const std::wstring_view component =
      std::wstring_view(wide.path).substr(slash + 1, wide.path.size() - slash - 2);
  OpenedFolder folder =
      OpenFolderBelow(parent.handle.Get(), component, FILE_LIST_DIRECTORY | FILE_READ_ATTRIBUTES,
                      kShareAll, &parent.wineName);
  if (!folder.handle.Valid()) return false;
  try {
    if (ListFolder(folder.handle.Get(), path, "*.*", true, out.entries) != 0) {
      return false;
    }
  } catch (const std::exception&) {
    return false;  // a name with no UTF-8 form: the walk's own listing raises it, in its turn
  }
  out.dir = wide.path;
  // Only a folder with subfolders is opened from again: most are leaves.
  if (HasSubfolder(out.entries)) {
    opened = std::make_unique<ListedFolder>(
        ListedFolder{std::move(folder.handle), wide.path, std::move(folder.wineName)});
  }
  return true;
}

}  // namespace sw::win32
