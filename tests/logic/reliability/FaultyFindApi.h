#pragma once

#include <string>
#include <vector>

#include "platform/FindApi.h"
#include "support/Scripted.h"

namespace sw::test {

// A directory search that passes every call to the real one and fails one call.
class FaultyFindApi : public IFindApi {
 public:
  enum class Fault {
    NotFound,    // the nth FirstEntry reports nothing (kInvalidFindHandle), as an unlistable
                 // directory does
    Raise,       // the nth FirstEntry raises a RunTimeError
    EndListing,  // the nth NextEntry reports the end, so that listing stops early
  };

  FaultyFindApi(IFindApi& real, Fault fault, long nth, std::vector<Event>* log = nullptr);

  FindHandle FirstEntry(const std::string& fileName, FindData& findData) override;
  FindHandle FirstEntryAfter(const std::string& fileName, size_t unchanged,
                             FindData& findData) override;
  bool NextEntry(FindHandle handle, FindData& findData) override;
  bool EntryDetails(FindHandle handle, FindData& findData) override {
    return real_.EntryDetails(handle, findData);
  }
  bool CloseSearch(FindHandle handle) override;
  bool ToLocalFileTime(const FileTime& utc, FileTime& local) override;
  bool ToSystemTime(const FileTime& time, SystemTime& systemTime) override;
  void BeginListingScope() override { real_.BeginListingScope(); }
  void EndListingScope() override { real_.EndListingScope(); }

  long FirstCalls() const { return firstCalls_; }
  long NextCalls() const { return nextCalls_; }
  // Whether the nth call of the faulted kind came and failed; a run where it did not is a clean
  // run, not a run with the fault.
  bool Fired() const { return fired_; }
  // The path or pattern of the search that failed (for EndListing: the one cut short); empty
  // while nothing failed.
  const std::string& FailedSearch() const { return failedSearch_; }

 private:
  IFindApi& real_;
  Fault fault_;
  long nth_;
  std::vector<Event>* log_;
  long firstCalls_ = 0;
  long nextCalls_ = 0;
  std::string failedSearch_;
  bool fired_ = false;
  bool realHadLast_ = true;  // the last FirstEntry reached the real search
  std::vector<std::pair<FindHandle, std::string>> open_;  // what each open handle lists
};

}  // namespace sw::test
