#include "support/TempTree.h"

#ifndef _WIN32
#include <stdlib.h>
#include <sys/stat.h>
#endif

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/Path.h"

namespace sw::test {

namespace fs = std::filesystem;

TempTree::TempTree() {
#ifdef _WIN32
  // No mkdtemp: a new name is tried until one is free.
  for (unsigned attempt = 0;; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("swtest." + std::to_string(std::random_device{}()));
    std::error_code ec;
    if (fs::create_directory(candidate, ec)) {
      root_ = candidate;
      return;
    }
    if (attempt > 100) throw std::runtime_error("no temporary directory");
  }
#else
  std::string pattern = (fs::temp_directory_path() / "swtest.XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
#endif
}

TempTree::~TempTree() {
  std::error_code ec;
#ifndef _WIN32
  // Tests may leave read-only directories behind; give the owner access back before removing.
  for (auto it = fs::recursive_directory_iterator(
           root_, fs::directory_options::skip_permission_denied, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_directory(ec) && !it->is_symlink(ec)) chmod(it->path().c_str(), 0700);
  }
  chmod(root_.c_str(), 0700);
#endif
  fs::remove_all(root_, ec);
}

std::string TempTree::Dir() const {
  // UTF-8, as the logic holds paths (string() would take Windows' ANSI code page).
  const std::u8string text = root_.u8string();
  return std::string(text.begin(), text.end()) + kPathSep;
}

void TempTree::File(const std::string& relative, const std::string& content) const {
  const fs::path p = root_ / relative;
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TempTree::Mkdir(const std::string& relative) const {
  fs::create_directories(root_ / relative);
}

std::string TempTree::Read(const std::string& relative) const {
  return ReadBytes(root_ / relative);
}

bool TempTree::Exists(const std::string& relative) const {
  std::error_code ec;
  return fs::symlink_status(root_ / relative, ec).type() != fs::file_type::not_found;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace sw::test
