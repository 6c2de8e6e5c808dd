#pragma once
// The shared builders (test_builders.hpp) and the GoogleTest fixture of a temporary folder.

#include <gtest/gtest.h>

#include "test_builders.hpp"

namespace kvilon::testing {

// For TEST_F: each test in its own temporary folder.
class InTempFolder : public ::testing::Test {
  protected:
    TempFolder folder;
};

}  // namespace kvilon::testing
