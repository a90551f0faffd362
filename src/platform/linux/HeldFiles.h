#pragma once

#include <sys/stat.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/linux/ReadBack.h"
#include "platform/linux/UniqueFd.h"

namespace sw::linuxfs {

// What the text files leave for the rename that puts a written file in its place: the descriptor
// that wrote each work file, and the status of each file read, both taken when they were opened.
// The rename then acts on the file it wrote (checked against what was written into it) and gives
// it the owner and mode of the file it was made from, never on whatever bears those names by then.
// Only the last few of each are kept.
class HeldFiles {
 public:
  struct Written {
    UniqueFd dir;                         // the directory it was created in
    std::string name;                     // its name there
    UniqueFd fd;                          // the file itself
    std::shared_ptr<WrittenTally> tally;  // what its stream wrote into it
  };

  void KeepWritten(const std::string& path, Written written);
  std::optional<Written> TakeWritten(const std::string& path);
  void KeepRead(const std::string& path, const struct stat& st);
  std::optional<struct stat> TakeRead(const std::string& path);

 private:
  static constexpr size_t kKept = 4;
  std::deque<std::pair<std::string, Written>> written_;
  std::deque<std::pair<std::string, struct stat>> read_;
};

}  // namespace sw::linuxfs
