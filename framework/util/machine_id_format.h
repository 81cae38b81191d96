// The machine identifier that requests carry, as made from the Ethernet addresses.
#pragma once

#include "platform/compat/wintypes.h"

constexpr int kMachineIdSize = 32;             // 31 characters and the NUL
constexpr int kEthernetAddressBlockSize = 128;  // what the adapter addresses are gathered into

// The first 31 lower-case hex digits of the whole address block (zero bytes included), so one
// adapter gives its 12 digits followed by 19 zeros.
void MachineIdFromAddresses(const BYTE (&addresses)[kEthernetAddressBlockSize], char (&out)[kMachineIdSize]);
