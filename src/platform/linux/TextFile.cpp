#include "platform/linux/TextFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/RunTimeError.h"
#include "platform/linux/Errors.h"
#include "platform/linux/WriteBack.h"

namespace sw {

using linuxfs::kTextBufferSize;

LinuxFileSystem::TextFile::TextFile(linuxfs::UniqueFd fd, std::string path, OpenMode mode)
    : fd_(std::move(fd)),
      path_(std::move(path)),
      mode_(mode),
      buffer_(std::make_unique_for_overwrite<char[]>(kTextBufferSize)) {}

LinuxFileSystem::TextFile::~TextFile() {
  if (mode_ == OpenMode::Output && fd_.Valid()) {
    try {
      Flush();
    } catch (const RunTimeError&) {
      // Nothing to report to at destruction; Close reports write failures.
    }
  }
}

void LinuxFileSystem::TextFile::Fill() {
  ssize_t n;
  do {
    n = read(fd_.Get(), buffer_.get(), kTextBufferSize);
  } while (n < 0 && errno == EINTR);
  if (n < 0) linuxfs::ThrowErrno(errno, path_);
  begin_ = 0;
  end_ = static_cast<size_t>(n);
  crAt_ = lfAt_ = kUnknown;
  eof_ = n == 0;
}

bool LinuxFileSystem::TextFile::Available() {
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
size_t LinuxFileSystem::TextFile::Next(char c, size_t& cache) {
  if (cache == kUnknown || cache < begin_) {
    const void* found = std::memchr(buffer_.get() + begin_, c, end_ - begin_);
    cache = found ? static_cast<size_t>(static_cast<const char*>(found) - buffer_.get()) : end_;
  }
  return cache;
}

bool LinuxFileSystem::TextFile::AtEnd() { return !Available(); }

std::string LinuxFileSystem::TextFile::ReadLine() {
  if (!Available()) throw sw::FileError(err::kInputPastEndOfFile, path_);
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

void LinuxFileSystem::TextFile::WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd_.Get(), data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      linuxfs::ThrowErrno(errno, path_);
    }
    if (n == 0) linuxfs::ThrowErrno(ENOSPC, path_);
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void LinuxFileSystem::TextFile::Flush() {
  const size_t waiting = end_;
  end_ = 0;  // dropped even if the write fails, so a failure is reported once
  WriteAll(buffer_.get(), waiting);
  linuxfs::StartWriteBack(fd_.Get(), written_, static_cast<off_t>(waiting));
  written_ += static_cast<off_t>(waiting);
}

void LinuxFileSystem::TextFile::WriteLine(std::string_view text) {
  if (text.size() + 2 > kTextBufferSize - end_) {
    Flush();
    if (text.size() + 2 > kTextBufferSize) {
      WriteAll(text.data(), text.size());
      written_ += static_cast<off_t>(text.size());
      text = std::string_view();
    }
  }
  if (!text.empty()) std::memcpy(buffer_.get() + end_, text.data(), text.size());
  end_ += text.size();
  buffer_[end_++] = '\r';
  buffer_[end_++] = '\n';
}

void LinuxFileSystem::TextFile::Close() {
  if (mode_ == OpenMode::Output) {
    // Written out in the background from here; RenameFile waits for the disk before the file
    // takes the name it is written for.
    try {
      Flush();
    } catch (...) {
      fd_.Reset();
      throw;
    }
  }
  if (fd_.Close() != 0 && mode_ == OpenMode::Output) linuxfs::ThrowErrno(errno, path_);
}

}  // namespace sw
