/*
 * Makes the machine id independent of the real hardware by installing a fixed adapter address in
 * SetUp and removing it in TearDown.
 */
#include "tests/support/connection_environment.h"

#include "framework/win32/test_seams.h"

#include <cstring>

// The address bytes of OneAdapter in hex, followed by zeros.
const char kOneAdapterMachineId[] = "00163e5a7b9c0000000000000000000";

int OneAdapter(BYTE* out, size_t) {
  const BYTE address[6] = {0x00, 0x16, 0x3e, 0x5a, 0x7b, 0x9c};
  std::memcpy(out, address, sizeof address);
  return 1;
}

void CConnectionEnvironment::SetUp() {
  CSocketsEnvironment::SetUp();
  SetEthernetAddressSourceForTesting(&OneAdapter);
}

void CConnectionEnvironment::TearDown() {
  SetEthernetAddressSourceForTesting(nullptr);
  CSocketsEnvironment::TearDown();
}
