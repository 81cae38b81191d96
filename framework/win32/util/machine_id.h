// The machine identifier that the client's requests carry.
#pragma once

#include "framework/util/machine_id_format.h"

// From the Ethernet addresses when the computer has an Ethernet adapter; otherwise key UniqueID
// of section SYSTEM of the hall's shared ini, which is made up (30 random hex digits) and
// written there when it is missing or blank. Trimmed of blanks. Every call looks again.
void GetMachineId(char (&out)[kMachineIdSize]);
// The identifier that this process's requests carry: GetMachineId the first time it is asked
// for, the same text ever after, so that a computer whose hall ini can't be written doesn't
// send a new made-up identifier with every request.
void GetProcessMachineId(char (&out)[kMachineIdSize]);
