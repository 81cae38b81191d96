// The machine identifier that the client's requests carry.
#pragma once

#include "framework/machine_id_format.h"

#include <cstddef>

// From the Ethernet addresses when the computer has an Ethernet adapter; otherwise key UniqueID
// of section SYSTEM of the hall's shared ini, which is made up (30 random hex digits) and
// written there when it is missing or blank. Trimmed of blanks. Every call looks again.
void GetMachineId(char (&out)[kMachineIdSize]);

// Tests replace the adapter list (same contract as GetEthernetMacAddresses: the number of
// addresses written, -1 when there is no list); nullptr restores the system's.
using EthernetAddressSource = int (*)(BYTE* out, size_t outSize);
void SetEthernetAddressSourceForTesting(EthernetAddressSource source);
