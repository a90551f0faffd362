#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/win32/UniqueHandle.h"
#include "platform/win32/Win32FileSystem.h"

namespace sw {

namespace win32 {
// Bytes read or written at a time.
inline constexpr size_t kTextBufferSize = size_t{1} << 20;
}  // namespace win32

// One open text file of Win32FileSystem, read or written through a large buffer, so memory stays
// bounded by the longest line whatever the file's size.
class Win32FileSystem::TextFile {
 public:
  TextFile(win32::UniqueHandle handle, std::string path, OpenMode mode);
  ~TextFile();  // an output file still open gets what was written, without a flush to disk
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
  // Closes; an output file is written out and flushed to disk first. The handle is released
  // even when this raises.
  void Close();

 private:
  bool Available();
  void Fill();
  void Flush();
  void WriteAll(const char* data, size_t size);

  win32::UniqueHandle handle_;
  std::string path_;
  OpenMode mode_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;  // input: first unread byte
  size_t end_ = 0;    // input: end of the bytes read; output: bytes waiting
  bool eof_ = false;
  bool skipLf_ = false;  // the last line ended with CR; an LF right after belongs to it
};

}  // namespace sw
