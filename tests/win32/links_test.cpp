// Reparse points are links: the finder reports them as links (never as folders, so a walk does
// not enter them), deletion removes the link and never what it points to, a cache folder that is
// one holds nothing, and no text file is opened through one. Each kind of link is made the way
// Windows makes it; where the system (Wine) cannot make that kind, the case says so and skips.
#include <gtest/gtest.h>
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/Win32FileSystem.h"
#include "platform/win32/Win32FindApi.h"
#include "support/PlatformTestUtil.h"
#include "win32/HostLinks.h"
#include "win32/WinScratch.h"

namespace sw::test {
namespace {

using Names = std::vector<std::string>;

enum class Kind { Junction, FolderSymlink, FileSymlink, UnixSymlink };

// A junction as `mklink /J` makes it: an empty folder given a mount-point reparse point.
bool MakeJunction(const std::wstring& link, const std::wstring& target) {
  if (!CreateDirectoryW(link.c_str(), nullptr)) return false;
  HANDLE dir = CreateFileW(link.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return false;
  // Target without the \\?\ prefix: the substitute name is its NT form, the print name as is.
  const std::wstring print = target.substr(4);
  const std::wstring substitute = L"\\??\\" + print;
  const size_t nameBytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
  std::vector<unsigned char> buffer(8 + 8 + nameBytes);
  auto put16 = [&](size_t at, size_t value) {
    const WORD w = static_cast<WORD>(value);
    std::memcpy(&buffer[at], &w, 2);
  };
  const DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
  std::memcpy(&buffer[0], &tag, 4);
  put16(4, 8 + nameBytes);  // the data after the 8-byte header
  put16(8, 0);
  put16(10, substitute.size() * sizeof(wchar_t));
  put16(12, (substitute.size() + 1) * sizeof(wchar_t));
  put16(14, print.size() * sizeof(wchar_t));
  std::memcpy(&buffer[16], substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
  std::memcpy(&buffer[16 + (substitute.size() + 1) * sizeof(wchar_t)], print.c_str(),
              (print.size() + 1) * sizeof(wchar_t));
  DWORD returned = 0;
  const BOOL ok =
      DeviceIoControl(dir, FSCTL_SET_REPARSE_POINT, buffer.data(),
                      static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr);
  CloseHandle(dir);
  if (!ok) RemoveDirectoryW(link.c_str());
  return ok != 0;
}

const char* NameOf(Kind kind) {
  switch (kind) {
    case Kind::Junction:
      return "a junction (FSCTL_SET_REPARSE_POINT, as mklink /J)";
    case Kind::FolderSymlink:
      return "a folder symbolic link (CreateSymbolicLinkW)";
    case Kind::FileSymlink:
      return "a file symbolic link (CreateSymbolicLinkW)";
    default:
      return "a symbolic link of the host system";
  }
}

// Makes the link; the reason to skip when this system cannot make that kind as a reparse point.
std::optional<std::string> MakeLink(Kind kind, const std::wstring& link,
                                    const std::wstring& target) {
  bool made = false;
  switch (kind) {
    case Kind::Junction:
      made = MakeJunction(link, target);
      break;
    case Kind::FolderSymlink:
    case Kind::FileSymlink: {
      const DWORD folder = kind == Kind::FolderSymlink ? kFolderSymlink : 0;
      made = MakeWindowsSymlink(link, target, folder | kUnprivilegedSymlink);
      break;
    }
    case Kind::UnixSymlink:
      made = MakeUnixSymlink(link, target);
      break;
  }
  const DWORD attributes = GetFileAttributesW(link.c_str());
  if (!made || attributes == INVALID_FILE_ATTRIBUTES) {
    return std::string("this system cannot make ") + NameOf(kind);
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    return std::string("this system shows ") + NameOf(kind) +
           " as what it points to, not as a reparse point";
  }
  return std::nullopt;
}

class Win32Links : public testing::TestWithParam<Kind> {};

TEST_P(Win32Links, AreReportedAsLinksAndNeverAsFolders) {
  WinScratch tree;
  tree.Mkdir("profiles");
  tree.Mkdir("elsewhere");
  tree.File("elsewhere\\prefs.js", "not ours");
  const bool file = GetParam() == Kind::FileSymlink;
  const std::wstring target = tree.LongPath(file ? "elsewhere\\prefs.js" : "elsewhere");
  const HostLinkRemover remover{tree.LongPath("profiles\\link")};
  if (auto why = MakeLink(GetParam(), tree.LongPath("profiles\\link"), target))
    GTEST_SKIP() << *why;
  Win32FindApi find;
  FindData data;
  const FindHandle handle = find.FirstEntry(tree.Path("profiles\\link"), data);
  ASSERT_NE(handle, kInvalidFindHandle);
  EXPECT_EQ(data.dwFileAttributes & (attr::kDirectory | attr::kReparsePoint), attr::kReparsePoint);
  ASSERT_TRUE(find.EntryDetails(handle, data));
  EXPECT_EQ(data.dwFileAttributes & (attr::kDirectory | attr::kReparsePoint), attr::kReparsePoint);
  find.CloseSearch(handle);
  // Looked into, it holds nothing; a text file is not opened through it.
  EXPECT_EQ(FindNames(find, tree.Path("profiles\\link\\*.*")), Names{});
  Win32FileSystem fs;
  ExpectFileError([&] { fs.OpenTextFile(tree.Path("profiles\\link"), OpenMode::Input, 1); }, 75,
                  "Path/File access error", tree.Path("profiles\\link"));
}

TEST_P(Win32Links, AreDeletedAsThemselves) {
  WinScratch tree;
  tree.Mkdir("Cache");
  tree.Mkdir("elsewhere");
  tree.File("elsewhere\\keep.txt", "not ours");
  tree.File("Cache\\a.dat", "x");
  const bool file = GetParam() == Kind::FileSymlink;
  const std::wstring target = tree.LongPath(file ? "elsewhere\\keep.txt" : "elsewhere");
  const HostLinkRemover remover{tree.LongPath("Cache\\link")};
  if (auto why = MakeLink(GetParam(), tree.LongPath("Cache\\link"), target)) GTEST_SKIP() << *why;
  Win32FileSystem fs;
  if (GetParam() == Kind::UnixSymlink) {
    // Wine removes no host link by itself (RemoveDirectoryW and DeleteFileW take what it leads
    // to): the deletion leaves it and names it, and what the link points to stays.
    ExpectFileError([&] { fs.DeleteFiles(tree.Path("Cache\\*.*")); }, 70, "Permission denied",
                    tree.Path("Cache\\link"));
    EXPECT_TRUE(tree.Exists("elsewhere\\keep.txt"));
    return;
  }
  EXPECT_TRUE(fs.DeleteFiles(tree.Path("Cache\\*.*")));
  EXPECT_FALSE(tree.Exists("Cache\\link"));
  EXPECT_FALSE(tree.Exists("Cache\\a.dat"));
  EXPECT_EQ(tree.Read("elsewhere\\keep.txt"), "not ours");
}

TEST_P(Win32Links, ACacheThatIsOneHoldsNothing) {
  if (GetParam() == Kind::FileSymlink) GTEST_SKIP() << "a folder's case";
  WinScratch tree;
  tree.Mkdir("profile");
  tree.Mkdir("elsewhere");
  tree.File("elsewhere\\keep.txt", "not ours");
  const HostLinkRemover remover{tree.LongPath("profile\\Cache")};
  if (auto why = MakeLink(GetParam(), tree.LongPath("profile\\Cache"), tree.LongPath("elsewhere")))
    GTEST_SKIP() << *why;
  Win32FileSystem fs;
  EXPECT_FALSE(fs.AnyFileMatches(tree.Path("profile\\Cache\\*.*")));
  EXPECT_FALSE(fs.DeleteFiles(tree.Path("profile\\Cache\\*.*")));
  EXPECT_EQ(tree.Read("elsewhere\\keep.txt"), "not ours");
}

// A folder between the chosen folder and the file, swapped for a link after the search: each
// file call refuses with 75 naming its path, a listing below the link does too (the link itself
// as the listed folder holds nothing), and the folder the link leads to stays as it was.
TEST_P(Win32Links, AFolderAboveTheEntrySwappedForOneIsNeverFollowed) {
  if (GetParam() == Kind::FileSymlink) GTEST_SKIP() << "a folder's case";
  for (const std::string swapped : {"chosen\\p", "chosen\\p\\sub"}) {
    SCOPED_TRACE(swapped);
    const bool parent = swapped == "chosen\\p\\sub";
    WinScratch tree;
    for (const char* dir : {"chosen", "chosen\\p", "chosen\\p\\sub", "outside", "outside\\sub"}) {
      tree.Mkdir(dir);
    }
    for (const char* name : {"prefs.js", "cookies.txt"}) {
      tree.File(std::string("chosen\\p\\sub\\") + name, "ours");
      tree.File(std::string("outside\\sub\\") + name, "theirs");
    }
    tree.File("chosen\\x.js", "moving");
    tree.File("outside\\sub\\theirs.txt", "theirs");
    const std::string dir = tree.Path("chosen\\p\\sub\\");
    // A search that held the folders above before the swap.
    Win32FindApi before;
    EXPECT_EQ(FindNames(before, dir + "*.*"), (Names{".", "..", "cookies.txt", "prefs.js"}));
    ASSERT_TRUE(MoveFileW(tree.LongPath(swapped).c_str(), tree.LongPath(swapped + ".was").c_str()));
    const HostLinkRemover remover{tree.LongPath(swapped)};
    if (auto why = MakeLink(GetParam(), tree.LongPath(swapped),
                            tree.LongPath(parent ? "outside\\sub" : "outside"))) {
      GTEST_SKIP() << *why;
    }
    Win32FileSystem fs;
    const struct {
      std::string named;
      std::function<void()> call;
    } calls[] = {
        {dir + "prefs.js", [&] { fs.OpenTextFile(dir + "prefs.js", OpenMode::Input, 1); }},
        {dir + "prefs.js", [&] { fs.OpenTextFile(dir + "prefs.js", OpenMode::Output, 1); }},
        {dir + "PREFS.NEW", [&] { fs.OpenTextFile(dir + "PREFS.NEW", OpenMode::Output, 1); }},
        {dir + "prefs.js", [&] { fs.CopyFileTo(dir + "prefs.js", dir + "PREFS.BAK"); }},
        {dir + "PREFS.BAK", [&] { fs.CopyFileTo(tree.Path("chosen\\x.js"), dir + "PREFS.BAK"); }},
        {dir + "prefs.js", [&] { fs.RenameFile(dir + "prefs.js", dir + "PREFS.BAK"); }},
        {dir + "prefs.js", [&] { fs.RenameFile(tree.Path("chosen\\x.js"), dir + "prefs.js"); }},
    };
    for (const auto& c : calls) {
      ExpectFileError(c.call, 75, "Path/File access error", c.named);
    }
    // The listed folder: a link there holds nothing; a link above it refuses.
    for (const std::string& pattern : {dir + "*.*", dir + "cookies.txt"}) {
      if (parent) {
        EXPECT_FALSE(fs.DeleteFiles(pattern));
      } else {
        ExpectFileError([&] { fs.DeleteFiles(pattern); }, 75, "Path/File access error", pattern);
      }
      EXPECT_FALSE(fs.AnyFileMatches(pattern));
    }
    EXPECT_FALSE(fs.PathExists(dir + "prefs.js"));
    Win32FindApi find;
    EXPECT_EQ(FindNames(find, dir + "*.*"), Names{});
    // Its held folders are the ones it walked, never the link's target.
    const Names held = FindNames(before, dir + "*.*");
    EXPECT_EQ(std::count(held.begin(), held.end(), "theirs.txt"), 0);

    EXPECT_EQ(tree.Read("outside\\sub\\prefs.js"), "theirs");
    EXPECT_EQ(tree.Read("outside\\sub\\cookies.txt"), "theirs");
    EXPECT_FALSE(tree.Exists("outside\\sub\\PREFS.BAK"));
    EXPECT_FALSE(tree.Exists("outside\\sub\\PREFS.NEW"));
    EXPECT_EQ(tree.Read("chosen\\x.js"), "moving");
  }
}

// The folder the user chose may be a link (its own path is resolved once); below it every call
// works as in any folder.
TEST_P(Win32Links, AChosenFolderThatIsOneIsResolvedOnce) {
  if (GetParam() == Kind::FileSymlink) GTEST_SKIP() << "a folder's case";
  WinScratch tree;
  tree.Mkdir("real");
  tree.Mkdir("real\\sub");
  tree.File("real\\sub\\prefs.js", "ours");
  const HostLinkRemover remover{tree.LongPath("chosen")};
  if (auto why = MakeLink(GetParam(), tree.LongPath("chosen"), tree.LongPath("real"))) {
    GTEST_SKIP() << *why;
  }
  Win32FileSystem fs;
  const std::string dir = fs.ResolveFolder(tree.Path("chosen\\"));
  EXPECT_TRUE(fs.PathExists(dir + "sub\\prefs.js")) << dir;
  fs.OpenTextFile(dir + "sub\\prefs.js", OpenMode::Input, 1);
  EXPECT_EQ(fs.ReadTextLine(1), "ours");
  fs.CloseTextFile(1);
  Win32FindApi find;
  EXPECT_EQ(FindNames(find, dir + "sub\\*.*"), (Names{".", "..", "prefs.js"}));
}

std::string CaseName(const testing::TestParamInfo<Kind>& info) {
  static const char* const kNames[] = {"Junction", "FolderSymlink", "FileSymlink", "UnixSymlink"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kinds, Win32Links,
                         testing::Values(Kind::Junction, Kind::FolderSymlink, Kind::FileSymlink,
                                         Kind::UnixSymlink),
                         CaseName);

}  // namespace
}  // namespace sw::test
