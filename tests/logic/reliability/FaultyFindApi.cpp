#include "logic/reliability/FaultyFindApi.h"

#include <algorithm>

#include "platform/RunTimeError.h"

namespace sw::test {

FaultyFindApi::FaultyFindApi(IFindApi& real, Fault fault, long nth, std::vector<Event>* log)
    : real_(real), fault_(fault), nth_(nth), log_(log) {}

FindHandle FaultyFindApi::FirstEntry(const std::string& fileName, FindData& findData) {
  return FirstEntryAfter(fileName, 0, findData);
}

FindHandle FaultyFindApi::FirstEntryAfter(const std::string& fileName, size_t unchanged,
                                          FindData& findData) {
  ++firstCalls_;
  if (fault_ != Fault::EndListing && firstCalls_ == nth_) {
    failedSearch_ = fileName;
    fired_ = true;
    realHadLast_ = false;
    if (log_) log_->push_back(Event{"fault", "FirstEntry " + fileName, 0, {}});
    if (fault_ == Fault::Raise) {
      throw RunTimeError(err::kDeviceIOError, "Finder", "Device I/O error: " + fileName);
    }
    return kInvalidFindHandle;
  }
  // What the caller vouches for is of the path it gave last; the real search may not have seen it.
  const size_t vouched = realHadLast_ ? unchanged : 0;
  realHadLast_ = true;
  const FindHandle handle = vouched == 0 ? real_.FirstEntry(fileName, findData)
                                         : real_.FirstEntryAfter(fileName, vouched, findData);
  if (handle != kInvalidFindHandle) open_.emplace_back(handle, fileName);
  return handle;
}

bool FaultyFindApi::NextEntry(FindHandle handle, FindData& findData) {
  ++nextCalls_;
  if (fault_ == Fault::EndListing && nextCalls_ == nth_) {
    const auto it = std::find_if(open_.begin(), open_.end(),
                                 [&](const auto& entry) { return entry.first == handle; });
    failedSearch_ = it == open_.end() ? "?" : it->second;
    fired_ = true;
    if (log_) log_->push_back(Event{"fault", "NextEntry " + failedSearch_, 0, {}});
    return false;
  }
  return real_.NextEntry(handle, findData);
}

bool FaultyFindApi::CloseSearch(FindHandle handle) {
  std::erase_if(open_, [&](const auto& entry) { return entry.first == handle; });
  return real_.CloseSearch(handle);
}

bool FaultyFindApi::ToLocalFileTime(const FileTime& utc, FileTime& local) {
  return real_.ToLocalFileTime(utc, local);
}

bool FaultyFindApi::ToSystemTime(const FileTime& time, SystemTime& systemTime) {
  return real_.ToSystemTime(time, systemTime);
}

}  // namespace sw::test
