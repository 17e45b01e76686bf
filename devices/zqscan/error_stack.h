#pragma once

#include <cstddef>
#include <optional>
#include <vector>

namespace zqscan {

// The device's error stack: errors in the order they happened, read from the
// oldest, emptied only by the clear command or a reset.
class ErrorStack {
 public:
  static constexpr std::size_t kCapacity = 16;

  // A full stack keeps its oldest entries: the first fault is the one that matters.
  void Push(int error);
  void Clear() { m_errors.clear(); }
  int Count() const { return static_cast<int>(m_errors.size()); }
  std::optional<int> Oldest() const;
  std::optional<int> Newest() const;

 private:
  std::vector<int> m_errors;
};

}  // namespace zqscan
