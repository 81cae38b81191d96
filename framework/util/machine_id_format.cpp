/*
 * Formats the address block as hex and cuts the text to 31 characters, which leaves room for the
 * NUL.
 */
#include "framework/util/machine_id_format.h"

#include "netlib/core/sys_routines.h"

#include <cstring>
#include <string>

void MachineIdFromAddresses(const BYTE (&addresses)[kEthernetAddressBlockSize], char (&out)[kMachineIdSize]) {
  std::string hex;
  AppendHex(addresses, kEthernetAddressBlockSize, hex);
  const size_t length = kMachineIdSize - 1;
  std::memcpy(out, hex.data(), length);
  out[length] = '\0';
}
