#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/linux/LinuxFileSystem.h"
#include "platform/linux/UniqueFd.h"

namespace sw {

namespace linuxfs {
// Bytes read or written at a time.
inline constexpr size_t kTextBufferSize = size_t{1} << 20;
}  // namespace linuxfs

// One open text file of LinuxFileSystem, read or written through a large buffer, so memory stays
// bounded by the longest line whatever the file's size.
class LinuxFileSystem::TextFile {
 public:
  TextFile(linuxfs::UniqueFd fd, std::string path, OpenMode mode);
  ~TextFile();  // an output file still open gets what was written, without a sync
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  OpenMode Mode() const { return mode_; }
  const std::string& Path() const { return path_; }

  // Input: true when no line is left.
  bool AtEnd();
  // Input: the next line without its end (CR LF, LF or a lone CR); 62 when none is left.
  std::string ReadLine();
  // Output: appends the text and CR LF.
  void WriteLine(std::string_view text);
  // Closes; an output file is written out and synced to disk first. The descriptor is released
  // even when this raises.
  void Close();

 private:
  static constexpr size_t kUnknown = static_cast<size_t>(-1);

  bool Available();
  void Fill();
  size_t Next(char c, size_t& cache);
  void Flush();
  void WriteAll(const char* data, size_t size);

  linuxfs::UniqueFd fd_;
  std::string path_;
  OpenMode mode_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;        // input: first unread byte
  size_t end_ = 0;          // input: end of the bytes read; output: bytes waiting
  off_t written_ = 0;       // output: bytes handed to the file so far
  size_t crAt_ = kUnknown;  // input: next CR / LF at or after begin_, end_ when none
  size_t lfAt_ = kUnknown;
  bool eof_ = false;
  bool skipLf_ = false;  // the last line ended with CR; an LF right after belongs to it
};

}  // namespace sw
