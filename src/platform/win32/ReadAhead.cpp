#include "platform/win32/ReadAhead.h"

#include <exception>

#include "platform/win32/PathWalk.h"
#include "platform/win32/WideText.h"
#include "platform/win32/WinPath.h"

namespace sw::win32 {

namespace {

// Whether the walk's full path of a name below a folder ends in that name as it is: the system's
// own form of a path drops a name's trailing dots and spaces and turns a device's name into the
// device, and the walk reads such a folder itself.
bool KeptAsItIs(std::wstring_view name) {
  if (name.empty() || name.back() == L'.' || name.back() == L' ') return false;
  if (name.find_first_of(L"\\/:") != std::wstring_view::npos) return false;
  std::wstring base(name.substr(0, name.find(L'.')));
  while (!base.empty() && base.back() == L' ') base.pop_back();
  for (wchar_t& c : base) c = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - 32) : c;
  if (base == L"CON" || base == L"PRN" || base == L"AUX" || base == L"NUL" || base == L"CONIN$" ||
      base == L"CONOUT$") {
    return false;
  }
  return !(base.size() == 4 &&
           (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) &&
           base[3] >= L'0' && base[3] <= L'9');
}

}  // namespace

bool HasSubfolder(const std::vector<DirEntry>& entries) {
  for (const DirEntry& entry : entries) {
    if (IsRealDirectory(entry.attributes) && entry.name != "." && entry.name != "..") return true;
  }
  return false;
}

unsigned UsableProcessors() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) return 1;
  unsigned count = 0;
  for (; process != 0; process &= process - 1) ++count;
  return count;
}

bool ReadAheadSystem::Read(const ListedFolder& parent, std::string_view name, FolderListing& out,
                           std::unique_ptr<ListedFolder>& opened) const {
  // The folder the walk's own listing would open: the parent's path, the name, the separator.
  const std::optional<std::wstring> wideName = TryWide(name);
  if (!wideName || !KeptAsItIs(*wideName)) return false;
  WidePath wide;
  wide.path.reserve(parent.path.size() + wideName->size() + 1);
  wide.path.append(parent.path).append(*wideName).push_back(L'\\');
  if (wide.path.size() + 3 > kMaxWidePath) return false;  // the walk's own read says why
  const std::string path = Utf8ForMessage(wide.path);
  const std::wstring_view component(*wideName);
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
