// Builds and takes apart whole wire streams the way the connection does, for the tests.
#pragma once

#include "netlib/core/byte_buffer.h"
#include "netlib/core/net_message.h"
#include "netlib/core/wire_format.h"

#include <vector>

// The items of one message: layered with the modes, cut by the limit, each with a CRC.
std::vector<BYTE> EncodeItems(DWORD code, const std::vector<BYTE>& data, const BYTE* key, int encryptionMode,
                              int compressionMode, DWORD requestId, DWORD firstSequence, int limit = kMaxPieceLimit);
// Reads a stream of kind-1 items into one decoded message. False when any step fails.
bool DecodeItems(const std::vector<BYTE>& stream, const BYTE* key, NetMessage& message);
std::vector<BYTE> DataBytes(size_t n);  // (i * 7 + 3) & 0xFF, as the golden script makes them
