// The set-up of a test program whose client connects as the game does: the sockets, and one
// network adapter, so that every request of the program carries the same machine id.
#pragma once

#include "platform/compat/wintypes.h"
#include "tests/support/sockets_environment.h"

#include <cstddef>

// The machine id that the one adapter gives.
extern const char kOneAdapterMachineId[];

// The adapter source of the machine id: the one adapter's address.
int OneAdapter(BYTE* out, size_t outSize);

class CConnectionEnvironment : public CSocketsEnvironment {
 public:
  void SetUp() override;
  void TearDown() override;
};
