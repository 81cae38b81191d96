// The web views' host filter: which addresses a view with its filter on may navigate to, and the
// enciphered allowed-host list it reads them from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/system_settings.h"

// The host part of an http address in lower case, as the filter compares it: "http://" (any
// case) dropped, the host ends at the first "/", "\", "?" or "#", and any user part up to the
// last "@" is dropped. An address without "http://" is taken as a host as it stands.
std::string UrlHostForFilter(const std::string& url);

// Whether the address passes a filter whose allowed list is hosts (lower-case entries):
// addresses beginning with "javascript:" always pass; otherwise the host must be on the list
// whole, or with its first label dropped, or as its last two labels. An empty list passes
// nothing else.
bool IsUrlAllowedByList(const std::string& url, const std::vector<std::string>& hosts);

// One record of the list file: a host name of up to 64 ASCII bytes, AES-128 ECB enciphered.
constexpr std::size_t kAllowedHostRecordSize = 64;

// The host names of the list file's bytes in lower case; a trailing piece shorter than a
// record ends the list.
std::vector<std::string> DecodeAllowedHosts(const std::uint8_t* data, std::size_t length, const AesKey& key);
// The same for a record of one name (tests and tools write lists with it).
std::vector<std::uint8_t> EncodeAllowedHost(const std::string& host, const AesKey& key);

// Reads and deciphers the list file into hosts (appending); the number of entries read, 0 when
// the file is missing or unreadable.
int ReadAllowedHostFile(const std::string& path, const AesKey& key, std::vector<std::string>& hosts);
