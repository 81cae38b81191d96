// Base64 as HTTP's Basic credentials need it: the standard alphabet, "=" padding only for a short
// last group, no line breaks. The network library's own coder writes a trailing "=" after a full
// last group too, which proxies reject, so it cannot serve here.
#pragma once

#include <string>

std::string StandardBase64Encode(const std::string& bytes);
