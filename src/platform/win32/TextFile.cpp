/*
 * Reads or writes a text file line by line through one buffer. On input, begin_ and end_ bound the
 * unread bytes: Available refills them through Fill, and ReadLine takes bytes up to a line end,
 * across as many blocks as the line needs. On output end_ counts the bytes waiting, which
 * WriteLine adds to and Flush hands to WriteAll. Call Close to learn of a failed last write, since
 * the destructor drops that error.
 */
#include "platform/win32/TextFile.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/common/ErrorTexts.h"
#include "platform/win32/WinErrors.h"

namespace sw {

using win32::kTextBufferSize;

Win32FileSystem::TextFile::TextFile(win32::UniqueHandle handle, std::string path, OpenMode mode)
    : handle_(std::move(handle)),
      path_(std::move(path)),
      mode_(mode),
      buffer_(std::make_unique_for_overwrite<char[]>(kTextBufferSize)) {}

Win32FileSystem::TextFile::~TextFile() {
  if (mode_ == OpenMode::Output && handle_.Valid()) {
    try {
      Flush();
    } catch (const RunTimeError&) {
      // Nothing to report to at destruction; Close reports write failures.
    }
  }
}

void Win32FileSystem::TextFile::Fill() {
  DWORD n = 0;
  if (!ReadFile(handle_.Get(), buffer_.get(), static_cast<DWORD>(kTextBufferSize), &n, nullptr)) {
    win32::ThrowLastError(path_);
  }
  begin_ = 0;
  end_ = n;
  // A short read is not the end; only a read of zero bytes is.
  eof_ = n == 0;
}

bool Win32FileSystem::TextFile::Available() {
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
        // Looks again, since the LF may have been the last byte: after "a\r\n" no line is left,
        // not an empty one.
        continue;
      }
    }
    return true;
  }
}

bool Win32FileSystem::TextFile::AtEnd() { return !Available(); }

std::string Win32FileSystem::TextFile::ReadLine() {
  if (!Available()) throw FileError(err::kInputPastEndOfFile, path_);
  std::string line;
  for (;;) {
    const char* from = buffer_.get() + begin_;
    const char* to = buffer_.get() + end_;
    const char* stop = std::find_if(from, to, [](char c) { return c == '\r' || c == '\n'; });
    line.append(from, stop);
    if (stop != to) {
      begin_ = static_cast<size_t>(stop - buffer_.get()) + 1;
      skipLf_ = *stop == '\r';
      return line;
    }
    // This part of the line is already copied, so Fill may overwrite the buffer.
    begin_ = end_;
    Fill();
    if (eof_) return line;  // the last line has no line end
  }
}

void Win32FileSystem::TextFile::WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const DWORD piece = static_cast<DWORD>(std::min<size_t>(size, kTextBufferSize));
    DWORD n = 0;
    if (!WriteFile(handle_.Get(), data, piece, &n, nullptr)) win32::ThrowLastError(path_);
    // Success with nothing written would otherwise loop forever.
    if (n == 0) win32::ThrowError(ERROR_DISK_FULL, path_);
    data += n;
    size -= n;
  }
}

void Win32FileSystem::TextFile::Flush() {
  const size_t waiting = end_;
  end_ = 0;  // dropped even if the write fails, so a failure is reported once
  WriteAll(buffer_.get(), waiting);
}

void Win32FileSystem::TextFile::WriteLine(std::string_view text) {
  // The 2 is for CR LF. With 1048576 bytes of buffer, a text of 1048574 still fits once it is
  // empty; one of 1048575 goes straight to the file and only its CR LF is buffered.
  if (text.size() + 2 > kTextBufferSize - end_) {
    Flush();
    if (text.size() + 2 > kTextBufferSize) {
      WriteAll(text.data(), text.size());
      text = std::string_view();
    }
  }
  if (!text.empty()) std::memcpy(buffer_.get() + end_, text.data(), text.size());
  end_ += text.size();
  buffer_[end_++] = '\r';
  buffer_[end_++] = '\n';
}

void Win32FileSystem::TextFile::Close() {
  if (mode_ == OpenMode::Output) {
    try {
      Flush();
      if (!FlushFileBuffers(handle_.Get())) win32::ThrowLastError(path_);
    } catch (...) {
      handle_.Reset();
      throw;
    }
  }
  // A failed close matters only for output, where written data may be lost.
  if (!handle_.Close() && mode_ == OpenMode::Output) win32::ThrowLastError(path_);
}

}  // namespace sw
