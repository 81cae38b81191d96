// Mode and direction flags of the codec layers. The direction bits are only ever passed to a
// call; the mode bits are what a LayerHeader carries on the wire.
#pragma once

enum CodecFlags : int {
  CODEC_ENCODE = 1,     // direction: compress, encipher
  CODEC_DECODE = 2,     // direction: inflate, decipher
  CODEC_AES = 0x100,    // AES layer on
  CODEC_ZLIB = 0x400,   // zlib layer on
};
