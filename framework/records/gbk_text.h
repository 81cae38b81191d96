// Cutting GBK texts to a width without splitting a double-byte character.
#pragma once

#include <cstddef>
#include <string>

// The length of the longest prefix of text (which ends at its NUL or after length bytes) that
// fits in maxBytes and ends on a character boundary: a lead byte (0x81-0xFE) and the byte after
// it are one character.
std::size_t GbkFitLength(const char* text, std::size_t length, std::size_t maxBytes);

// Copies the text of a field of sourceWidth bytes (up to its NUL) into a field of width bytes as
// a NUL-terminated text, cut at a character boundary, the rest of the field zeroed.
void CopyGbkText(char* destination, std::size_t width, const char* source, std::size_t sourceWidth);

// Copies the text of a field of sourceWidth bytes (up to its NUL) into a record's field of width
// bytes: whole when it fits, so that a text that fills the field keeps every byte and has no NUL,
// as the records carry it; a longer one is cut at a character boundary. The rest is zeroed.
void CopyFieldText(char* destination, std::size_t width, const char* source, std::size_t sourceWidth);

// The text of a record's fixed-width field: up to its NUL, or all of its width when it fills it.
std::string FieldText(const char* field, std::size_t width);
