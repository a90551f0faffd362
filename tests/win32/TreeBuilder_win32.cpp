// TreeBuilder on Windows, over the wide API with \\?\ paths so that any depth works
// (posix/reliability/TreeBuilder.cpp is POSIX). Directories, files and symbolic links; modes are
// POSIX's and are not kept. The other kinds (FIFOs, sockets, devices, hard links, modes) serve
// Linux-only tests and have no Windows form.
#include <gtest/gtest.h>
#include <windows.h>

#include "logic/reliability/TreeBuilder.h"
#include "win32/HostLinks.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

std::wstring Native(const std::string& path) {
  std::wstring wide = Wide(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

std::wstring LongForm(const std::string& top, const std::string& rel) {
  std::wstring path = L"\\\\?\\" + Native(top);
  if (!rel.empty()) path += L"\\" + Native(rel);
  while (path.size() > 7 && path.back() == L'\\') path.pop_back();
  return path;
}

bool MakeDirectory(const std::wstring& path) {
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

// Makes the top and every folder of `rel` but its last component.
bool MakeParents(const std::string& top, const std::string& rel) {
  bool ok = MakeDirectory(LongForm(top, ""));
  for (size_t slash = rel.find_first_of("/\\"); ok && slash != std::string::npos;
       slash = rel.find_first_of("/\\", slash + 1)) {
    ok = MakeDirectory(LongForm(top, rel.substr(0, slash)));
  }
  if (!ok) ADD_FAILURE() << "cannot reach the folder of " << rel;
  return ok;
}

}  // namespace

void TreeBuilder::Dir(const std::string& rel, mode_t) const {
  if (MakeParents(top_, rel) && !rel.empty() && !MakeDirectory(LongForm(top_, rel))) {
    ADD_FAILURE() << "mkdir " << rel;
  }
}

void TreeBuilder::File(const std::string& rel, const std::string& content, mode_t) const {
  if (!MakeParents(top_, rel)) return;
  const HANDLE file = CreateFileW(LongForm(top_, rel).c_str(), GENERIC_WRITE, 0, nullptr,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "create " << rel << ": error " << GetLastError();
    return;
  }
  DWORD written = 0;
  if (!content.empty() &&
      (!WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
       written != content.size())) {
    ADD_FAILURE() << "write " << rel;
  }
  CloseHandle(file);
}

bool TreeBuilder::Link(const std::string& rel, const std::string& target) const {
  if (!MakeParents(top_, rel)) return false;
  const std::wstring link = LongForm(top_, rel);
  // A relative target counts from the link's folder, as on POSIX.
  const size_t cut = link.rfind(L'\\');
  const DWORD attributes = GetFileAttributesW((link.substr(0, cut + 1) + Native(target)).c_str());
  const DWORD folder =
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
          ? kFolderSymlink
          : 0;
  return MakeWindowsSymlink(link, Native(target), folder | kUnprivilegedSymlink) &&
         GetFileAttributesW(link.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string TreeBuilder::Chain(const std::string& rel, const std::string& name, int levels) const {
  Dir(rel);
  std::string path = rel;
  bool ok = true;
  for (int i = 0; i < levels && ok; ++i) {
    path += "/" + name;
    ok = MakeDirectory(LongForm(top_, path));
  }
  if (!ok) ADD_FAILURE() << "chain below " << rel;
  return path;
}

}  // namespace sw::test
