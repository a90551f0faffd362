#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "platform/FileSystem.h"
#include "platform/common/ByteStream.h"

namespace sw {

// Bytes read or written at a time.
inline constexpr size_t kTextBufferSize = size_t{1} << 20;

// One open text file, read or written through a large buffer, so memory stays bounded by the
// longest line whatever the file's size.
class TextFile {
 public:
  TextFile(std::unique_ptr<IByteStream> stream, std::string path, OpenMode mode);
  ~TextFile();  // an output file still open gets what was written, reporting nothing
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
  // Closes; an output file is written out and closed by its stream (which says when it reaches
  // the disk), and a failure raises. The file is released even when this raises.
  void Close();

 private:
  static constexpr size_t kUnknown = static_cast<size_t>(-1);

  bool Available();
  void Fill();
  size_t Next(char c, size_t& cache);
  void Flush();

  std::unique_ptr<IByteStream> stream_;
  std::string path_;
  OpenMode mode_;
  std::unique_ptr<char[]> buffer_;
  size_t begin_ = 0;        // input: first unread byte
  size_t end_ = 0;          // input: end of the bytes read; output: bytes waiting
  size_t crAt_ = kUnknown;  // input: next CR / LF at or after begin_, end_ when none
  size_t lfAt_ = kUnknown;
  bool eof_ = false;
  bool skipLf_ = false;  // the last line ended with CR; an LF right after belongs to it
};

}  // namespace sw
