#include "Fixtures.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace sw::bench {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error(what); }

int OpenDir(int at, const std::string& name) {
  const int fd = openat(at, name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open " + name);
  return fd;
}

int MakeDir(int at, const std::string& name) {
  if (mkdirat(at, name.c_str(), 0755) != 0) Fail("cannot make " + name);
  return OpenDir(at, name);
}

void WriteFile(int at, const std::string& name, std::string_view content) {
  const int fd = openat(at, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) Fail("cannot create " + name);
  const bool ok = content.empty() ||
                  write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
  close(fd);
  if (!ok) Fail("cannot write " + name);
}

std::string Numbered(const char* format, size_t n) {
  char name[64];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

void MakeProfile(int leaf, size_t n) {
  std::string prefs = "// Netscape User Preferences\r\n";
  for (size_t i = 1; i <= 20; ++i) {
    prefs += "user_pref(\"browser.url_history.URL_" + std::to_string(i) + "\", \"http://www.site" +
             std::to_string(n * 100 + i) + ".example/\");\r\n";
  }
  prefs += "user_pref(\"browser.startup.homepage\", \"http://home.example/\");\r\n";
  WriteFile(leaf, "prefs.js", prefs);
  WriteFile(leaf, "cookies.txt", "# Netscape HTTP Cookie File\r\n");
  WriteFile(leaf, "bookmarks.htm", "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n");
}

// Removes the entries of the open directory `dirFd` that are not directories.
void RemoveFilesIn(int dirFd) {
  const int listed = openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listed < 0) return;
  DIR* dir = fdopendir(listed);
  if (dir == nullptr) {
    close(listed);
    return;
  }
  std::vector<std::string> files;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_type != DT_DIR) files.emplace_back(entry->d_name);
  }
  closedir(dir);
  for (const std::string& file : files) unlinkat(dirFd, file.c_str(), 0);
}

}  // namespace

void MakeChain(const std::string& root, const std::string& name, size_t levels, bool profile) {
  int fd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail("cannot open " + root);
  for (size_t i = 0; i < levels; ++i) {
    const int next = MakeDir(fd, name);
    close(fd);
    fd = next;
  }
  if (profile) MakeProfile(fd, 0);
  close(fd);
}

void RemoveChain(const std::string& root, const std::string& name) {
  int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  size_t depth = 0;
  for (;;) {
    const int next = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) break;
    close(fd);
    fd = next;
    ++depth;
  }
  // Back up through "..", which the chain's own directories are: none of them is a link.
  for (; depth > 0; --depth) {
    RemoveFilesIn(fd);
    const int up = openat(fd, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    close(fd);
    if (up < 0) return;
    fd = up;
    unlinkat(fd, name.c_str(), AT_REMOVEDIR);
  }
  close(fd);
}

ChainPair MakeChainPair(const std::string& work, const std::string& name, size_t levels) {
  ChainPair chains{name, std::string(name.size(), 'd'), work + "/chain-" + name, {}};
  chains.plainRoot = work + "/chain-" + chains.plainName;
  for (const auto& [root, n] :
       {std::pair{chains.root, name}, {chains.plainRoot, chains.plainName}}) {
    MakeDirs(root);
    MakeChain(root, n, levels, true);
  }
  return chains;
}

void RemoveChainPair(const ChainPair& chains) {
  RemoveChain(chains.root, chains.name);
  RemoveChain(chains.plainRoot, chains.plainName);
}

size_t MakeFlatTree(const std::string& root, size_t dirs) {
  const int top = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (top < 0) Fail("cannot open " + root);
  for (size_t i = 0; i < dirs; ++i) {
    const int dir = MakeDir(top, Numbered("d%zu", i));
    if (i + 1 == dirs) MakeProfile(dir, 0);
    close(dir);
  }
  close(top);
  return dirs;
}

size_t MakeSearchTree(const std::string& root, size_t dirs, size_t profiles, size_t filesPerLeaf) {
  constexpr size_t kTops = 10, kLeavesPerMid = 100;
  if (dirs < kTops * 2) Fail("too few directories");
  const size_t midsPerTop = std::max<size_t>(1, (dirs / kTops - 1) / (kLeavesPerMid + 1));
  const size_t mids = kTops * midsPerTop;
  const size_t leaves = dirs - kTops - mids;
  const int rootFd = OpenDir(AT_FDCWD, root);
  size_t made = 0, leaf = 0;
  for (size_t t = 0; t < kTops; ++t) {
    const int top = MakeDir(rootFd, Numbered("Folder%02zu", t));
    ++made;
    for (size_t m = 0; m < midsPerTop; ++m) {
      const size_t mid = t * midsPerTop + m;
      const int midFd = MakeDir(top, Numbered("Sub%02zu", m));
      ++made;
      // The leaves are dealt out so that every sub-folder has its share and the total is exact.
      const size_t count = leaves / mids + (mid < leaves % mids ? 1 : 0);
      for (size_t l = 0; l < count; ++l, ++leaf) {
        const int leafFd = MakeDir(midFd, Numbered("item%03zu", l));
        ++made;
        const size_t spacing = leaves / std::max<size_t>(profiles, 1);
        if (profiles > 0 && leaf % spacing == spacing / 2 && leaf / spacing < profiles) {
          MakeProfile(leafFd, leaf / spacing);
        } else {
          for (size_t f = 0; f < filesPerLeaf; ++f)
            WriteFile(leafFd, Numbered("file%zu.dat", f), "");
        }
        close(leafFd);
      }
      close(midFd);
    }
    close(top);
  }
  close(rootFd);
  return made;
}

void WritePrefs(const std::string& path, size_t bytes, size_t historyLines) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) Fail("cannot create " + path);
  // History lines are about 80 bytes, the others about 100: as many others as fill the rest.
  const size_t others = bytes > historyLines * 80 ? (bytes - historyLines * 80) / 100 : 0;
  const size_t lines = historyLines + others;
  size_t written = 0, history = 0;
  char line[256];
  for (size_t k = 0; k < lines && written < bytes; ++k) {
    int n;
    // History line k goes where k / lines passes history / historyLines: evenly spread.
    if (history < historyLines && (history * lines) / historyLines <= k) {
      ++history;
      n = std::snprintf(line, sizeof line,
                        "user_pref(\"browser.url_history.URL_%zu\", \"http://www.site%zu.example/"
                        "page.html\");\r\n",
                        history, k % 99991);
    } else {
      n = std::snprintf(line, sizeof line,
                        "user_pref(\"app.setting.group%zu.item%zu\", \"value %zu of a setting that "
                        "the browser keeps here\");\r\n",
                        k % 97, k, k * 7);
    }
    written += std::fwrite(line, 1, static_cast<size_t>(n), out);
  }
  if (std::fclose(out) != 0) Fail("cannot write " + path);
}

void FillCache(const std::string& dir, size_t files, size_t bytesEach) {
  MakeDirs(dir);
  const int fd = OpenDir(AT_FDCWD, dir);
  std::mt19937 random(20261215);  // the same mix every round
  std::uniform_real_distribution<double> unit(0, 1);
  const auto size = [&] {
    if (bytesEach != 0) return bytesEach;
    // Most entries of a browser cache hold between 1 KB and 64 KB, the small ones the most common
    // (half are under 3 KB); one in two hundred, images and scripts, up to 1 MB.
    const double u = unit(random);
    if (unit(random) < 0.005) return static_cast<size_t>(65536 * std::exp2(4 * u));
    return static_cast<size_t>(1024 * std::exp2(6 * u * u));
  };
  const std::string content(size_t{1} << 20, 'c');
  for (size_t i = 0; i < files; ++i) {
    // Hexadecimal names in no particular order, as a browser's cache holds them.
    char name[32];
    std::snprintf(name, sizeof name, "%08Xd%02zu", static_cast<unsigned>(i * 2654435761u), i % 100);
    WriteFile(fd, name, std::string_view(content).substr(0, size()));
  }
  close(fd);
}

void CopyFile(const std::string& from, const std::string& to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

void MakeDirs(const std::string& path) { fs::create_directories(path); }

void RemoveTree(const std::string& path) {
  std::error_code ignored;
  fs::remove_all(path, ignored);
}

void SyncFileSystem(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    syncfs(fd);
    close(fd);
  }
}

size_t CountEntries(const std::string& dir) {
  std::error_code error;
  size_t n = 0;
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) ++n;
  return n;
}

}  // namespace sw::bench
