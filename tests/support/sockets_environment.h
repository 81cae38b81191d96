// The sockets of a test program that talks over the network: Winsock started and the socket
// window class registered before the first test, both undone after the last. Each program
// registers it itself (::testing::AddGlobalTestEnvironment), so that it runs before the
// environments the program adds behind it.
#pragma once

#include <gtest/gtest.h>

class CSocketsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};
