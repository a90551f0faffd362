#pragma once

#include <string>

namespace sw {

enum class OpenMode { Input, Output };

// File services of the cleaning operations. Paths are full paths built by concatenation; a pattern
// may hold the wildcards * and ? in its last component ("*.*" matches every name). Every failure
// raises a RunTimeError whose description names the path; no call returns an error code.
class IFileSystem {
 public:
  virtual ~IFileSystem() = default;

  // The folder the user just chose, `dir` (ending with the separator), as the place it is now:
  // every link in its path followed, ending with the separator. Every other call follows no link in
  // any component, so this is the one moment links count. A folder that cannot be resolved (gone,
  // out of reach) comes back as given; nothing is raised. A file system without links keeps this
  // default.
  virtual std::string ResolveFolder(const std::string& dir) { return dir; }

  // True when an ordinary file or a directory of that path (or pattern) exists.
  virtual bool PathExists(const std::string& path) = 0;
  // True when at least one ordinary file (anything but a directory) matches; directories don't
  // count.
  virtual bool AnyFileMatches(const std::string& pattern) = 0;
  // Deletes every ordinary file that matches, directly in the named directory only; a link is
  // deleted as a link. A file found gone while it is deleted counts as deleted (it was wanted
  // gone). False when nothing matched (every file gone since the caller looked); a missing
  // directory, or one that is a link, raises.
  virtual bool DeleteFiles(const std::string& pattern) = 0;
  // The target becomes a byte-for-byte copy of the source, on disk when the call returns.
  virtual void CopyFileTo(const std::string& source, const std::string& target) = 0;
  // The file at oldPath bears newPath afterwards; an existing newPath is replaced atomically. The
  // file's content is on disk before it takes the new name. A file written here as a text file
  // moves only while oldPath still stands for that very file and for nothing else under another
  // name: anything put in its place since (a hard link, a link) is refused (75), and nothing
  // outside changes.
  virtual void RenameFile(const std::string& oldPath, const std::string& newPath) = 0;

  // The step that wrote `path` as an Output text file has failed: the file it wrote there goes
  // again, if that name still stands for it (once renamed, or replaced by anything else, it
  // stays). Nothing is raised. A file system that writes nothing of its own keeps this default.
  virtual void RemoveWrittenFile(const std::string& /*path*/) {}

  // Sequential text files under a small file number. Input reads from the first line; Output
  // creates the file or empties an existing one. Lines end at CR LF, LF or a lone CR and come back
  // byte for byte without their end; every written line gets CR LF. Closing an output file hands
  // everything written to the system (RenameFile then waits for the disk). A non-regular file
  // (FIFO, device, socket) is refused.
  virtual void OpenTextFile(const std::string& path, OpenMode mode, int fileNumber) = 0;
  virtual std::string ReadTextLine(int fileNumber) = 0;
  virtual void WriteTextLine(int fileNumber, const std::string& text) = 0;
  virtual bool AtEndOfFile(int fileNumber) = 0;
  virtual void CloseTextFile(int fileNumber) = 0;
};

}  // namespace sw
