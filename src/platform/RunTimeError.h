#pragma once

#include <stdexcept>
#include <string>

namespace sw {

// The application's title: message boxes without a caption and failures of the program's own steps.
inline constexpr const char* kAppTitle = "Scrubwarden";

// Classic run-time error numbers.
namespace err {
inline constexpr long kOutOfMemory = 7;
inline constexpr long kInternalError = 51;
inline constexpr long kBadFileNameOrNumber = 52;
inline constexpr long kFileNotFound = 53;
inline constexpr long kBadFileMode = 54;
inline constexpr long kFileAlreadyOpen = 55;
inline constexpr long kDeviceIOError = 57;
inline constexpr long kFileAlreadyExists = 58;
inline constexpr long kDiskFull = 61;
inline constexpr long kInputPastEndOfFile = 62;
inline constexpr long kTooManyFiles = 67;
inline constexpr long kPermissionDenied = 70;
inline constexpr long kPathFileAccessError = 75;
inline constexpr long kPathNotFound = 76;
// A common dialog reports the user's Cancel with this number.
inline constexpr long kCancel = 32755;
}  // namespace err

// A failure inside the program: a number, where it arose, and a description naming what was
// involved.
class RunTimeError : public std::runtime_error {
 public:
  RunTimeError(long number, std::string source, std::string description)
      : std::runtime_error(description),
        number_(number),
        source_(std::move(source)),
        description_(std::move(description)) {}

  long Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Description() const { return description_; }

 private:
  long number_;
  std::string source_;
  std::string description_;
};

}  // namespace sw
