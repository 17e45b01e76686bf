/*
 * Checks that a named InstanceLock has one holder at a time and is free again once that holder is
 * destroyed; the random name keeps test runs side by side from blocking each other.
 */
#include "platform/instance_lock.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

namespace {

TEST(InstanceLock, OneHolderAtATimeUntilItGoes) {
  const std::string name = "scanvet-test-" + std::to_string(std::random_device()());
  auto first = std::make_unique<platform::InstanceLock>(name);
  ASSERT_TRUE(first->Claim());
  EXPECT_TRUE(first->Claim()) << "the holder claims again";
  platform::InstanceLock second(name);
  EXPECT_FALSE(second.Claim());
  platform::InstanceLock unrelated(name + "-other");
  EXPECT_TRUE(unrelated.Claim());

  first.reset();
  platform::InstanceLock next(name);
  EXPECT_TRUE(next.Claim());
  EXPECT_FALSE(second.Claim());
}

}  // namespace
