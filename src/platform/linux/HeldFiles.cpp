#include "platform/linux/HeldFiles.h"

#include <algorithm>

namespace sw::linuxfs {

namespace {

// Takes the entry of `path` out of `kept`, if there is one.
template <typename T>
std::optional<T> Take(std::deque<std::pair<std::string, T>>& kept, const std::string& path) {
  const auto it = std::find_if(kept.begin(), kept.end(),
                               [&](const auto& entry) { return entry.first == path; });
  if (it == kept.end()) return std::nullopt;
  std::optional<T> taken(std::move(it->second));
  kept.erase(it);
  return taken;
}

// Keeps `value` as the newest entry of `path`, dropping the oldest beyond `most`.
template <typename T>
void Keep(std::deque<std::pair<std::string, T>>& kept, const std::string& path, T value,
          size_t most) {
  Take(kept, path);
  kept.emplace_back(path, std::move(value));
  while (kept.size() > most) kept.pop_front();
}

}  // namespace

void HeldFiles::KeepWritten(const std::string& path, Written written) {
  Keep(written_, path, std::move(written), kKept);
}

std::optional<HeldFiles::Written> HeldFiles::TakeWritten(const std::string& path) {
  return Take(written_, path);
}

void HeldFiles::KeepRead(const std::string& path, const struct stat& st) {
  Keep(read_, path, st, kKept);
}

std::optional<struct stat> HeldFiles::TakeRead(const std::string& path) {
  return Take(read_, path);
}

}  // namespace sw::linuxfs
