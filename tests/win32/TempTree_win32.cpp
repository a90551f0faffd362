// TempTree on Windows: the same contract over the wide API (posix/support/TempTree.cpp is POSIX).
#include <windows.h>

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/Path.h"
#include "support/TempTree.h"
#include "win32/WinScratch.h"

namespace sw::test {

namespace fs = std::filesystem;

namespace {

// u8string yields char8_t, so the bytes are copied one by one into a plain string; they stay
// UTF-8.
std::string Utf8(const fs::path& path) {
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

// A relative path of the tests, in UTF-8.
fs::path U8(const std::string& relative) {
  // Text in char8_t is read as UTF-8, where a plain char string would be read in the system's code
  // page.
  return fs::path(std::u8string(relative.begin(), relative.end()));
}

}  // namespace

// Windows has no memory file system to offer: both places are below the temporary folder.
TempTree::TempTree(Where) {
  for (unsigned attempt = 0;; ++attempt) {
    const fs::path candidate =
        fs::temp_directory_path() / ("swtest." + std::to_string(std::random_device{}()));
    std::error_code ec;
    // False without an error also means the folder already exists, so only a folder made by this
    // very call becomes the root, and the destructor never removes one that was there before.
    if (fs::create_directory(candidate, ec)) {
      root_ = candidate;
      return;
    }
    // Attempts 0 to 101 are made before this throws.
    if (attempt > 100) throw std::runtime_error("no temporary directory");
  }
}

TempTree::~TempTree() { RemoveTree(Utf8(root_)); }

std::string TempTree::Dir() const { return Utf8(root_) + kPathSep; }

void TempTree::File(const std::string& relative, const std::string& content) const {
  const fs::path p = root_ / U8(relative);
  fs::create_directories(p.parent_path());
  // Binary mode keeps "\n" from being written as "\r\n".
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(content.data(), static_cast<std::streamsize>(content.size()));
  if (!out) throw std::runtime_error("cannot write " + relative);
}

void TempTree::Mkdir(const std::string& relative) const {
  fs::create_directories(root_ / U8(relative));
}

std::string TempTree::Read(const std::string& relative) const {
  return ReadBytes(root_ / U8(relative));
}

bool TempTree::Exists(const std::string& relative) const {
  std::error_code ec;
  // The link itself is looked at, so a dangling one still exists.
  return fs::symlink_status(root_ / U8(relative), ec).type() != fs::file_type::not_found;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + Utf8(path));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void RemoveTree(const std::string& top) {
  std::wstring path = L"\\\\?\\" + Wide(top);
  for (wchar_t& c : path) {
    if (c == L'/') c = L'\\';
  }
  while (path.size() > 7 && path.back() == L'\\') path.pop_back();
  // The wide string selects the other overload, which does the removal.
  RemoveTree(path);
}

}  // namespace sw::test
