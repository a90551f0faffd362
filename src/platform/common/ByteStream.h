#pragma once

#include <cstddef>

namespace sw {

// One open file's bytes, read or written in order from its start, as a platform's file layer
// opened it (links, devices and other names of the file dealt with there). A failure raises the
// RunTimeError of the platform's error, naming the path the stream was opened for.
class IByteStream {
 public:
  // Releases the file if it is still open, reporting nothing.
  virtual ~IByteStream() = default;

  // Up to `size` bytes into `data`; 0 only at the end of the file.
  virtual size_t Read(char* data, size_t size) = 0;
  // Appends all `size` bytes of `data`.
  virtual void Write(const char* data, size_t size) = 0;
  // Releases the file, with everything written handed to the system; a platform whose
  // IFileSystem::RenameFile does not itself wait for the disk waits for it here. A failure raises
  // (what was written may be lost); the file is released even then.
  virtual void Close() = 0;
};

}  // namespace sw
