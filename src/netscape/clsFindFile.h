#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/FindApi.h"
#include "platform/Ui.h"

namespace sw {

// A directory listing: given a path whose last component may hold wildcards, hands out the names
// of the matching entries one at a time, and reports on the current entry. Holds at most one open
// search; while none is open, every member that reports on the current entry gives 0, false or an
// empty string. The entries "." and ".." are passed on like any other. Not copyable: the object
// owns its search, which it closes at the end of a listing, before a new search and when it goes.
class clsFindFile {
 public:
  // Number of the error raised when a search finds nothing (the object-error base plus 7000).
  static constexpr long kNotFoundError = static_cast<std::int32_t>(0x80041B58u);
  static constexpr const char* kNotFoundSource = "clsFindFile_Find";

  clsFindFile(IFindApi& findApi, IUi& ui);
  ~clsFindFile();
  clsFindFile(const clsFindFile&) = delete;
  clsFindFile& operator=(const clsFindFile&) = delete;

  // When true, a failed Find with blnShowError false returns "" instead of raising an error.
  bool mblnSuppressAllErrors = false;

  // Pattern of the date members' text (see Format in DateFormat.h); "m/d/yy h:nn:ss AM/PM" at
  // first.
  void DateFormat(const std::string& strDateFormat);
  // What the date members return for a time stamp that is not set; "Unknown" at first.
  void UnknownDateText(const std::string& strUnknownDateText);

  // Attribute word of the current entry.
  std::int32_t FileAttributes() const;
  // The directory bit (16) of the current entry. The listing itself tells it, so a walk that reads
  // no other attribute makes no further look at each entry.
  bool IsDirectory() const;
  // The compressed bit (2048) of the current entry.
  bool IsCompressed() const;
  // The attribute value of a normal file, 128, always.
  std::int32_t NormalAttribute() const;

  // Starts a new search and returns the first entry's name. While a search is open, blnShowError
  // asks "Cancel the current search?" first; No returns "" and leaves the open search as it was.
  // Nothing found: with blnShowError a warning naming strFile and ""; else with
  // mblnSuppressAllErrors ""; else a RunTimeError (kNotFoundError, kNotFoundSource).
  std::string Find(const std::string& strFile, bool blnShowError);
  // The same, the caller vouching that the first `unchanged` bytes of strFile are those of the
  // path that the platform's search was started for last.
  std::string Find(const std::string& strFile, bool blnShowError, size_t unchanged);
  // The next entry's name; "" (and the search closed) when none is left.
  std::string FindNext();
  // The current entry's short name, or its long name when it has no short one of its own.
  std::string GetShortName() const;

  // The entry's time stamp in local time, formatted. datDate receives the calendar day (at
  // midnight) and datTime the time of day, both as automation dates, milliseconds dropped. A time
  // stamp that is not set (high half 0) gives the unknown-date text and writes neither.
  std::string GetCreationDate(double& datDate, double& datTime);
  std::string GetLastAccessDate(double& datDate, double& datTime);
  std::string GetLastWriteDate(double& datDate, double& datTime);

 private:
  void CloseFind();
  // The current entry's record with its attributes, times and sizes, asked for once an entry.
  const FindData& Details() const;
  SystemTime FileTimeToParts(const FileTime& fileTime);
  std::string FormatTime(const FileTime& fileTime, double& datDate, double& datTime);

  IFindApi& findApi_;
  IUi& ui_;
  FindHandle mlngFindHandle = 0;
  // Empty until set: a walk makes a finder for every directory, and most never format a date.
  std::optional<std::string> mstrDateFormat;
  std::string mstrUnknownDateText = "Unknown";
  // The record of the current entry; its details are read when first asked for.
  mutable FindData mudtFindData;
  mutable bool mblnDetailsRead = false;
};

}  // namespace sw
