// The machine identifier that the client's requests carry.
#pragma once

#include "framework/machine_id_format.h"

// From the Ethernet addresses when the computer has an Ethernet adapter; otherwise key UniqueID
// of section SYSTEM of the hall's shared ini, which is made up (30 random hex digits) and
// written there when it is missing or blank. Trimmed of blanks. Every call looks again.
void GetMachineId(char (&out)[kMachineIdSize]);
