#pragma once

#include <utility>

namespace sw {

// Owns one resource of the system (a file descriptor, a kernel handle) and releases it when it
// goes. Traits says what it is: Value, None() (the value that holds nothing), Valid(value),
// Release(value) (whose own result Close reports) and kNothingHeld (what Close reports when
// nothing is held).
template <class Traits>
class UniqueResource {
 public:
  using Value = typename Traits::Value;

  UniqueResource() = default;
  explicit UniqueResource(Value value) : value_(value) {}
  UniqueResource(UniqueResource&& other) noexcept
      : value_(std::exchange(other.value_, Traits::None())) {}
  UniqueResource& operator=(UniqueResource&& other) noexcept {
    if (this != &other) Reset(std::exchange(other.value_, Traits::None()));
    return *this;
  }
  UniqueResource(const UniqueResource&) = delete;
  UniqueResource& operator=(const UniqueResource&) = delete;
  ~UniqueResource() { Reset(); }

  Value Get() const { return value_; }
  bool Valid() const { return Traits::Valid(value_); }
  void Reset(Value value = Traits::None()) {
    if (Valid()) Traits::Release(value_);
    value_ = value;
  }
  // Releases the resource and reports the release's own result.
  auto Close() {
    if (!Valid()) return decltype(Traits::Release(value_))(Traits::kNothingHeld);
    return Traits::Release(std::exchange(value_, Traits::None()));
  }

 private:
  Value value_ = Traits::None();
};

}  // namespace sw
