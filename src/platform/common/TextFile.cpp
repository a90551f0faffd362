#include "platform/common/TextFile.h"

#include <cstring>

#include "platform/RunTimeError.h"
#include "platform/common/ErrorTexts.h"

namespace sw {

TextFile::TextFile(std::unique_ptr<IByteStream> stream, std::string path, OpenMode mode)
    : stream_(std::move(stream)),
      path_(std::move(path)),
      mode_(mode),
      buffer_(std::make_unique_for_overwrite<char[]>(kTextBufferSize)) {}

TextFile::~TextFile() {
  if (mode_ == OpenMode::Output && stream_) {
    try {
      Flush();
    } catch (const RunTimeError&) {
      // Nothing to report to at destruction; Close reports write failures.
    }
  }
}

void TextFile::Fill() {
  const size_t n = stream_->Read(buffer_.get(), kTextBufferSize);
  begin_ = 0;
  end_ = n;
  crAt_ = lfAt_ = kUnknown;
  eof_ = n == 0;
}

bool TextFile::Available() {
  for (;;) {
    if (begin_ == end_) {
      if (eof_) return false;
      Fill();
      continue;
    }
    if (skipLf_) {
      // Done here, not when the CR was read, because the LF may sit in the next block.
      skipLf_ = false;
      if (buffer_[begin_] == '\n') {
        ++begin_;
        continue;
      }
    }
    return true;
  }
}

// Position of the next `c` in the block, remembered so that each byte is scanned once per block
// even when lines end with only one kind of line end.
size_t TextFile::Next(char c, size_t& cache) {
  if (cache == kUnknown || cache < begin_) {
    const void* found = std::memchr(buffer_.get() + begin_, c, end_ - begin_);
    cache = found ? static_cast<size_t>(static_cast<const char*>(found) - buffer_.get()) : end_;
  }
  return cache;
}

bool TextFile::AtEnd() { return !Available(); }

std::string TextFile::ReadLine() {
  if (!Available()) throw FileError(err::kInputPastEndOfFile, path_);
  std::string line;
  for (;;) {
    const size_t cr = Next('\r', crAt_);
    const size_t lf = Next('\n', lfAt_);
    const size_t stop = cr < lf ? cr : lf;
    line.append(buffer_.get() + begin_, stop - begin_);
    if (stop < end_) {
      begin_ = stop + 1;
      skipLf_ = stop == cr;
      return line;
    }
    begin_ = end_;
    Fill();
    if (eof_) return line;  // the last line has no line end
  }
}

void TextFile::Flush() {
  const size_t waiting = end_;
  end_ = 0;  // dropped even if the write fails, so a failure is reported once
  if (waiting > 0) stream_->Write(buffer_.get(), waiting);
}

void TextFile::WriteLine(std::string_view text) {
  if (text.size() + 2 > kTextBufferSize - end_) {
    Flush();
    if (text.size() + 2 > kTextBufferSize) {
      stream_->Write(text.data(), text.size());
      text = std::string_view();
    }
  }
  if (!text.empty()) std::memcpy(buffer_.get() + end_, text.data(), text.size());
  end_ += text.size();
  buffer_[end_++] = '\r';
  buffer_[end_++] = '\n';
}

void TextFile::Close() {
  if (mode_ == OpenMode::Output) {
    try {
      Flush();
      stream_->Close();
    } catch (...) {
      stream_.reset();
      throw;
    }
  }
  // An input file has nothing to lose at closing, so nothing to report.
  stream_.reset();
}

}  // namespace sw
