#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Bench.h"
#include "Fixtures.h"

namespace sw::bench {
namespace {

// Directories of each disk's tree: enough for the search to be what is timed, few enough that
// a FUSE driver builds them in a minute.
constexpr size_t kDiskDirs = 20000;
constexpr off_t kImageBytes = off_t{1} << 30;  // sparse: only what the tree takes is written

struct Driver {
  std::string name;                // as the table names it
  std::string tool;                // the driver, which must be on the PATH
  std::vector<std::string> mkfs;   // IMAGE stands for the image's path
  std::vector<std::string> mount;  // and DIR for the mount point
};

// 4 KB clusters on FAT32 and exFAT, as on the disks of the machines that made such trees (the
// defaults for a 1 GB exFAT image would give each small file 32 KB).
const std::vector<Driver>& Drivers() {
  static const std::vector<Driver> drivers = {
      {"ntfs-3g", "ntfs-3g", {"mkntfs", "-F", "-Q", "-q", "IMAGE"}, {"ntfs-3g", "IMAGE", "DIR"}},
      {"exfat-fuse",
       "mount.exfat-fuse",
       {"mkfs.exfat", "-c", "4K", "IMAGE"},
       {"mount", "-o", "loop", "-t", "exfat-fuse", "IMAGE", "DIR"}},
      {"fusefat",
       "fusefat",
       {"mkfs.fat", "-F", "32", "-s", "8", "IMAGE"},
       {"fusefat", "-o", "rw+", "IMAGE", "DIR"}},
  };
  return drivers;
}

bool OnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  for (const char* p = path != nullptr ? path : ""; *p != '\0';) {
    const char* colon = p;
    while (*colon != '\0' && *colon != ':') ++colon;
    const std::string dir(p, static_cast<size_t>(colon - p));
    if (!dir.empty() && access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
    p = *colon == ':' ? colon + 1 : colon;
  }
  return false;
}

std::string WhyNot(const Driver& d) {
  if (geteuid() != 0) return "mounting an image needs root";
  if (access("/dev/fuse", R_OK | W_OK) != 0) return "no usable /dev/fuse";
  for (const std::string& tool : {d.tool, d.mkfs[0]}) {
    if (!OnPath(tool)) return tool + " is missing (scripts/deps.sh installs it)";
  }
  return "";
}

std::string Command(std::vector<std::string> argv, const std::string& image,
                    const std::string& dir) {
  for (std::string& arg : argv) {
    if (arg == "IMAGE") arg = image;
    if (arg == "DIR") arg = dir;
  }
  return RunTool(argv, {}).error;
}

// Made and mounted on construction (`error` says what failed); unmounted and removed when it goes.
class Disk {
 public:
  Disk(const Driver& d, const std::string& work)
      : image_(work + "/" + d.name + ".img"), dir_(work + "/" + d.name) {
    MakeDirs(dir_);
    const int fd = open(image_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 || ftruncate(fd, kImageBytes) != 0) error = "cannot make " + image_;
    if (fd >= 0) close(fd);
    if (error.empty()) error = Command(d.mkfs, image_, dir_);
    if (error.empty()) error = Command(d.mount, image_, dir_);
    mounted_ = error.empty();
  }
  ~Disk() {
    // A driver may still be busy with the last writes for a moment.
    for (int attempt = 0; mounted_ && attempt < 50; ++attempt) {
      mounted_ = !Command({"umount", "DIR"}, image_, dir_).empty();
      if (mounted_) usleep(100000);
    }
    if (mounted_) Command({"umount", "-l", "DIR"}, image_, dir_);
    rmdir(dir_.c_str());
    unlink(image_.c_str());
  }
  Disk(const Disk&) = delete;
  Disk& operator=(const Disk&) = delete;

  const std::string& Dir() const { return dir_; }
  std::string error;

 private:
  std::string image_, dir_;
  bool mounted_ = false;
};

// The search against fdfind below `root`, caches warm, both on every processor.
Row WarmRow(const Options& o, const std::string& what, const std::string& root, double limit) {
  const size_t made = MakeSearchTree(root, kDiskDirs, o.profiles, o.filesPerLeaf);
  SyncFileSystem(root);
  const Run ours =
      OnEveryProcessor([&] { return InChild([&] { return SearchOnce(root, o.profiles); }); });
  const Run fd = OnEveryProcessor([&] {
    size_t lines = 0;
    Sample s = RunTool({"fdfind", "-u", "-g", "prefs.js", root}, {}, &lines);
    if (s.error.empty() && lines != o.profiles)
      s.error =
          "fdfind found " + std::to_string(lines) + ", expected " + std::to_string(o.profiles);
    return s;
  });
  ours();
  fd();
  Side oursSide{"Scrubwarden, every processor", {}}, fdSide{FdName(true), {}};
  PairedRounds(o.rounds, {{&oursSide, ours}, {&fdSide, fd}}, nullptr, nullptr);
  return Row{
      "`FindProfileFiles` below " + std::to_string(made) + " directories " + what + ", caches warm",
      oursSide, fdSide, Target::kRatioAtMost, limit};
}

}  // namespace

std::vector<Row> DiskRows(const Options& o, const std::string& work) {
  // Each read of a FUSE driver waits for a daemon in user space; the readers ahead of the search
  // must keep it ahead there as on a file system of the kernel.
  constexpr double kAhead = 1.0;
  std::vector<Row> rows;
  Progress("search: %zu directories on this machine's own file system...\n", kDiskDirs);
  MakeDirs(work + "/own");
  rows.push_back(WarmRow(o, "on this machine's own file system", work + "/own", kAhead));
  RemoveTree(work + "/own");
  for (const Driver& d : Drivers()) {
    const std::string what = "on " + d.name;
    const std::string why = WhyNot(d);
    if (!why.empty()) {
      Row row{"`FindProfileFiles` " + what,
              {"Scrubwarden", {}},
              {FdName(true), {}},
              Target::kRatioAtMost,
              kAhead};
      row.skipped = why;
      rows.push_back(row);
      continue;
    }
    Progress("search: %zu directories on %s...\n", kDiskDirs, d.name.c_str());
    Disk disk(d, work);
    if (!disk.error.empty()) {
      Row row{"`FindProfileFiles` " + what,
              {"Scrubwarden", {}},
              {FdName(true), {}},
              Target::kRatioAtMost,
              kAhead};
      row.skipped = "could not mount it: " + disk.error;
      rows.push_back(row);
      continue;
    }
    MakeDirs(disk.Dir() + "/tree");
    rows.push_back(WarmRow(o, what, disk.Dir() + "/tree", kAhead));
  }
  return rows;
}

}  // namespace sw::bench
