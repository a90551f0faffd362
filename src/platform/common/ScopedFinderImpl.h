#pragma once

// The members of ScopedFinder, for the one source of each finder that instantiates it.

#include <memory>

#include "platform/common/ReadAhead.h"
#include "platform/common/ScopedFinder.h"

namespace sw {

template <class OpenSearch, class ReadAheadSystem>
ScopedFinder<OpenSearch, ReadAheadSystem>::ScopedFinder(unsigned readAheadThreads)
    : readAheadThreads_(readAheadThreads) {}

template <class OpenSearch, class ReadAheadSystem>
ScopedFinder<OpenSearch, ReadAheadSystem>::~ScopedFinder() = default;

template <class OpenSearch, class ReadAheadSystem>
bool ScopedFinder<OpenSearch, ReadAheadSystem>::NextEntry(FindHandle handle, FindData& findData) {
  return searches_.DeliverNext(handle, findData);
}

template <class OpenSearch, class ReadAheadSystem>
void ScopedFinder<OpenSearch, ReadAheadSystem>::BeginListingScope() {
  if (scopeDepth_++ == 0 && readAheadThreads_ > 0) {
    readAhead_ = std::make_unique<ReadAhead<ReadAheadSystem>>(readAheadThreads_);
  }
}

template <class OpenSearch, class ReadAheadSystem>
void ScopedFinder<OpenSearch, ReadAheadSystem>::EndListingScope() {
  if (scopeDepth_ == 0 || --scopeDepth_ > 0) return;
  // The workers live only as long as a walk, so that no thread runs while the program is idle
  // (or forks).
  readAhead_.reset();
  kept_.Clear();
  ScopeEnded();
}

template <class OpenSearch, class ReadAheadSystem>
void ScopedFinder<OpenSearch, ReadAheadSystem>::EndReadAhead() {
  readAhead_.reset();
}

}  // namespace sw
