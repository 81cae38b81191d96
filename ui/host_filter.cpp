/*
 * Decides whether an address may be visited by comparing its host with a list of names, and
 * converts that list from and to its enciphered records. ReadAllowedHostFile loads the bytes and
 * DecodeAllowedHosts turns them into lower-case names. IsUrlAllowedByList compares them with what
 * UrlHostForFilter cuts out of the address. OnList compares exactly, so both sides must already be
 * in lower case.
 */
#include "ui/host_filter.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "base/text_utils.h"
#include "netlib/core/aes_cipher.h"
#include "netlib/core/codec_flags.h"

namespace {

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    // The length test comes first, so text shorter than the prefix fails without being read past
    // its end.
    if (i >= s.size() || Lower(s[i]) != Lower(prefix[i])) return false;
  }
  return true;
}

bool OnList(const std::vector<std::string>& hosts, const std::string& host) {
  return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

}  // namespace

std::string UrlHostForFilter(const std::string& url) {
  std::string s = StartsWithNoCase(url, "http://") ? url.substr(7) : url;
  // The browser ends the authority at any of these; cutting at "/" alone would let
  // "evil#.allowed" pass as the allowed host.
  s = s.substr(0, s.find_first_of("/\\?#"));
  // A user part ("allowed@evil") names no host.
  if (std::size_t at = s.rfind('@'); at != std::string::npos) s = s.substr(at + 1);
  return Lower(s);
}

bool IsUrlAllowedByList(const std::string& url, const std::vector<std::string>& hosts) {
  // Only an address that is itself a script passes unchecked: "http://javascript:x@evil" is an
  // http address of the host "evil".
  if (StartsWithNoCase(url, "javascript:")) return true;
  const std::string host = UrlHostForFilter(url);
  if (host.empty() || hosts.empty()) return false;
  if (OnList(hosts, host)) return true;
  const std::size_t firstDot = host.find('.');
  if (firstDot == std::string::npos) return false;
  // For "x.y.site.com" the names tried are the whole host, then "y.site.com" here, and "site.com"
  // at the end.
  if (OnList(hosts, host.substr(firstDot + 1))) return true;
  const std::size_t lastDot = host.rfind('.');
  if (lastDot == firstDot) return false;  // one dot: the last two labels are the whole host
  // Two different dots are certain here, so lastDot is at least 1 and the search finds a dot.
  const std::size_t secondLast = host.rfind('.', lastDot - 1);
  return OnList(hosts, host.substr(secondLast + 1));
}

std::vector<std::string> DecodeAllowedHosts(const std::uint8_t* data, std::size_t length, const AesKey& key) {
  std::vector<std::string> hosts;
  CAesCodec codec;
  // Only whole records are read: 200 bytes give three, and the last 8 are ignored.
  for (std::size_t at = 0; at + kAllowedHostRecordSize <= length; at += kAllowedHostRecordSize) {
    BYTE plain[kAllowedHostRecordSize] = {};
    size_t plainLength = sizeof plain;
    codec.Transform(key.data(), 128, data + at, kAllowedHostRecordSize, plain, plainLength, CODEC_AES | CODEC_DECODE);
    const auto* text = reinterpret_cast<const char*>(plain);
    // The name ends at the first zero byte, or fills all 64 when there is none.
    hosts.push_back(Lower(std::string(text, std::find(text, text + kAllowedHostRecordSize, '\0'))));
  }
  return hosts;
}

std::vector<std::uint8_t> EncodeAllowedHost(const std::string& host, const AesKey& key) {
  BYTE plain[kAllowedHostRecordSize] = {};
  // A longer name is cut to the record size. The zeros left behind a shorter one mark its end for
  // the decoder.
  std::copy_n(host.begin(), std::min(host.size(), kAllowedHostRecordSize), plain);
  CAesCipher cipher;
  cipher.SetKey(key.data(), 128);
  std::vector<std::uint8_t> record(kAllowedHostRecordSize);
  for (std::size_t i = 0; i < kAllowedHostRecordSize; i += CAesCipher::kBlockSize)
    cipher.EncryptBlock(plain + i, record.data() + i);
  return record;
}

int ReadAllowedHostFile(const std::string& path, const AesKey& key, std::vector<std::string>& hosts) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::string> read = DecodeAllowedHosts(bytes.data(), bytes.size(), key);
  // Entries already in hosts stay, and the returned count covers this file's alone.
  hosts.insert(hosts.end(), read.begin(), read.end());
  return static_cast<int>(read.size());
}
