#pragma once

#include <memory>

#include "platform/FindApi.h"
#include "platform/common/KeptListings.h"
#include "platform/common/SearchTable.h"

namespace sw {

template <class System>
class ReadAhead;

// What both finders do alike: the open searches by handle, and the listing scope with what it
// holds (the kept listings, and the read-ahead on `readAheadThreads` workers; none: each listing
// is read when the walk asks for it). `OpenSearch` is a finder's open search (see SearchTable),
// `ReadAheadSystem` what its system gives the read-ahead. The members are defined in
// ScopedFinderImpl.h and instantiated once, in each finder's own source, where both are complete,
// so that a finder's header names them only.
template <class OpenSearch, class ReadAheadSystem>
class ScopedFinder : public IFindApi {
 public:
  ~ScopedFinder() override;

  bool NextEntry(FindHandle handle, FindData& findData) final;
  void BeginListingScope() final;
  void EndListingScope() final;

 protected:
  using Search = OpenSearch;

  explicit ScopedFinder(unsigned readAheadThreads);

  bool Scoped() const { return scopeDepth_ > 0; }
  SearchTable<Search>& Searches() { return searches_; }
  KeptListings& Kept() { return kept_; }
  // Null outside a scope, with no workers, or once ended.
  ReadAhead<ReadAheadSystem>* ReadingAhead() { return readAhead_.get(); }
  // The workers end, and with them every directory the read-ahead held open; the walk goes on
  // alone till the scope ends.
  void EndReadAhead();

 private:
  // Lets go of what else the finder held for the scope, once the outermost one has ended.
  virtual void ScopeEnded() {}

  SearchTable<Search> searches_;
  int scopeDepth_ = 0;
  const unsigned readAheadThreads_;
  KeptListings kept_;
  std::unique_ptr<ReadAhead<ReadAheadSystem>> readAhead_;  // while a scope is open
};

}  // namespace sw
