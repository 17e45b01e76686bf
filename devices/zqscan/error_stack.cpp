/*
 * Holds device errors in arrival order up to a fixed count, drops later ones, and returns no value
 * when empty.
 */
#include "devices/zqscan/error_stack.h"

namespace zqscan {

void ErrorStack::Push(int error) {
  if (m_errors.size() < kCapacity) m_errors.push_back(error);
}

std::optional<int> ErrorStack::Oldest() const {
  if (m_errors.empty()) return std::nullopt;
  return m_errors.front();
}

std::optional<int> ErrorStack::Newest() const {
  if (m_errors.empty()) return std::nullopt;
  return m_errors.back();
}

}  // namespace zqscan
