// Under Wine, a folder that is a mount point of the host system, or the root of a drive letter,
// is a folder like any other: listed as one, entered, read and cleaned. A host link to either is
// still a link, never entered. Mounting needs root on the host: without it the case skips.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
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

// The attributes the finder reports for `path`; 0 when it finds nothing.
std::uint32_t FoundAttributes(IFindApi& find, const std::string& path) {
  FindData data;
  const FindHandle handle = find.FirstEntry(path, data);
  if (handle == kInvalidFindHandle) return 0;
  find.CloseSearch(handle);
  return data.dwFileAttributes;
}

bool IsFolder(std::uint32_t attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

// A profile below `dir` (which exists): prefs.js and a cache of one file.
void Profile(const WinScratch& tree, const std::string& dir) {
  tree.File(dir + "\\prefs.js", "user_pref(\"x\", 1);");
  tree.Mkdir(dir + "\\Cache");
  tree.File(dir + "\\Cache\\a.dat", "a");
}

// Checks that `dir` below the tree is a folder to the finder and the file calls, and that `link`,
// a host link to it, is a link.
void ExpectAFolderAndALinkToIt(const WinScratch& tree, const std::string& dir,
                               const std::string& link) {
  Win32FindApi find;
  EXPECT_TRUE(IsFolder(FoundAttributes(find, tree.Path(dir))));
  EXPECT_EQ(FindNames(find, tree.Path(dir + "\\*.*")), (Names{".", "..", "Cache", "prefs.js"}));
  const std::uint32_t linked = FoundAttributes(find, tree.Path(link));
  EXPECT_NE(linked, 0u);
  EXPECT_FALSE(IsFolder(linked));
  EXPECT_EQ(FindNames(find, tree.Path(link + "\\*.*")), Names{});

  Win32FileSystem fs;
  ExpectFileError([&] { fs.DeleteFiles(tree.Path(link + "\\Cache\\*.*")); }, 75,
                  "Path/File access error", tree.Path(link + "\\Cache\\*.*"));
  EXPECT_TRUE(tree.Exists(dir + "\\Cache\\a.dat"));
  fs.OpenTextFile(tree.Path(dir + "\\prefs.js"), OpenMode::Input, 1);
  EXPECT_EQ(fs.ReadTextLine(1), "user_pref(\"x\", 1);");
  fs.CloseTextFile(1);
  EXPECT_TRUE(fs.DeleteFiles(tree.Path(dir + "\\Cache\\*.*")));
  EXPECT_FALSE(tree.Exists(dir + "\\Cache\\a.dat"));
}

// Whether the folder `relative` of the tree shows as a mount point (Wine gives one the attributes
// of a reparse point) within a few seconds: the host's program may outlive start's wait.
bool ShowsMounted(const WinScratch& tree, const std::string& relative, bool mounted) {
  for (int i = 0; i < 50; ++i) {
    if (((tree.Attributes(relative) & FILE_ATTRIBUTE_REPARSE_POINT) != 0) == mounted) return true;
    Sleep(100);
  }
  return false;
}

// A mount of the host on the folder `relative` of the tree, undone by the host's `command` before
// the tree goes.
struct Unmount {
  const WinScratch& tree;
  std::string relative;
  std::wstring command;
  ~Unmount() {
    RunOnHost(command);
    ShowsMounted(tree, relative, false);
  }
};

TEST(WineMounts, AMountPointIsAFolderAndAHostLinkToItIsNot) {
  if (!UnderWine()) GTEST_SKIP() << "host mount points are seen under Wine only";
  WinScratch tree;
  tree.Mkdir("root");
  tree.Mkdir("root\\m");
  const std::wstring host = HostPath(tree.LongPath("root\\m"));
  RunOnHost(L"/bin/mount -t tmpfs -o size=1m sw-test \"" + host + L"\"");
  const Unmount unmount{tree, "root\\m", L"/bin/umount \"" + host + L"\""};
  if (!ShowsMounted(tree, "root\\m", true)) {
    GTEST_SKIP() << "no tmpfs could be mounted here (mounting needs root)";
  }
  Profile(tree, "root\\m");
  ASSERT_TRUE(MakeUnixSymlink(tree.LongPath("root\\tom"), tree.LongPath("root\\m")));
  const HostLinkRemover remover{tree.LongPath("root\\tom")};
  ExpectAFolderAndALinkToIt(tree, "root\\m", "root\\tom");
}

// Wine names whatever is the root of a drive letter by that drive, however it was reached.
TEST(WineMounts, TheRootOfADriveLetterIsAFolderAndAHostLinkToItIsNot) {
  if (!UnderWine()) GTEST_SKIP() << "drive letters of the host's folders exist under Wine only";
  WinScratch tree;
  tree.Mkdir("root");
  tree.Mkdir("root\\p");
  Profile(tree, "root\\p");
  // The prefix's dosdevices folder, from the link that is drive C:.
  std::wstring devices = HostPath(L"C:\\");
  while (!devices.empty() && devices.back() == L'/') devices.pop_back();
  devices = devices.substr(0, devices.rfind(L'/'));
  wchar_t letter = 0;
  for (wchar_t l = L'Y'; l > L'D' && letter == 0; --l) {
    const wchar_t root[] = {l, L':', L'\\', 0};
    if (GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR) letter = l;
  }
  ASSERT_NE(letter, 0) << "no free drive letter";
  const std::wstring drive = devices + L"/" + static_cast<wchar_t>(towlower(letter)) + L":";
  RunOnHost(L"/bin/ln -s \"" + HostPath(tree.LongPath("root\\p")) + L"\" \"" + drive + L"\"");
  struct Unlink {
    std::wstring path;
    ~Unlink() { RunOnHost(L"/bin/rm -f \"" + path + L"\""); }
  } const unlink{drive};
  const wchar_t root[] = {letter, L':', L'\\', 0};
  // Wine looks at the drives again a second after it last did.
  for (int i = 0; i < 30 && GetDriveTypeW(root) == DRIVE_NO_ROOT_DIR; ++i) Sleep(100);
  ASSERT_NE(GetDriveTypeW(root), static_cast<UINT>(DRIVE_NO_ROOT_DIR)) << "the drive was not made";
  ASSERT_TRUE(MakeUnixSymlink(tree.LongPath("root\\top"), tree.LongPath("root\\p")));
  const HostLinkRemover remover{tree.LongPath("root\\top")};
  ExpectAFolderAndALinkToIt(tree, "root\\p", "root\\top");
}

// fusefat and exfat-fuse number a file anew for each spelling it is looked up by, and Wine finds
// a handle's file among its folder's entries by the number of the spelling listed: an older
// backup and work file spelt otherwise are replaced, and keep their spelling.
TEST(WineMounts, AFatDiskOfFuseTakesTheStepOverFilesSpeltOtherwise) {
  if (!UnderWine()) GTEST_SKIP() << "host mount points are seen under Wine only";
  WinScratch tree;
  tree.Mkdir("fat");
  tree.File("fat.img", "");
  const std::wstring image = HostPath(tree.LongPath("fat.img"));
  const std::wstring top = HostPath(tree.LongPath("fat"));
  RunOnHost(L"/bin/sh -c \"{ command -v fusefat && truncate -s 32M '" + image +
            L"' && mkfs.fat -F 32 '" + image + L"' && fusefat -s -o rw+ '" + image + L"' '" + top +
            L"'; } >/dev/null 2>&1\"");
  const Unmount unmount{tree, "fat", L"/bin/sh -c \"fusermount -u '" + top + L"' 2>/dev/null\""};
  if (!ShowsMounted(tree, "fat", true)) {
    GTEST_SKIP() << "no FAT disk could be mounted here (root, /dev/fuse and fusefat needed)";
  }
  tree.File("fat\\prefs.js", "user_pref(\"browser.history.url\", 1);\r\n");
  tree.File("fat\\prefs.bak", "old backup\r\n");
  tree.File("fat\\prefs.new", "left by a step that failed\r\n");
  const std::string dir = tree.Path("fat\\");
  Win32FileSystem fs;
  fs.OpenTextFile(dir + "PREFS.NEW", OpenMode::Output, 1);
  fs.WriteTextLine(1, "rewritten");
  fs.CloseTextFile(1);
  fs.CopyFileTo(dir + "prefs.js", dir + "PREFS.BAK");
  fs.RenameFile(dir + "PREFS.NEW", dir + "prefs.js");
  Win32FindApi find;
  Names names = FindNames(find, dir + "*.*");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (Names{".", "..", "prefs.bak", "prefs.js"}));
  EXPECT_EQ(tree.Read("fat\\prefs.bak"), "user_pref(\"browser.history.url\", 1);\r\n");
  EXPECT_EQ(tree.Read("fat\\prefs.js"), "rewritten\r\n");
}

}  // namespace
}  // namespace sw::test
