// Figures of the protocol core side by side with the libraries they are measured against:
// CRC-32 over 4 KiB pieces (ours, zlib's crc32 and libdeflate's when it is installed), AES-128-ECB over 4 KiB (ours with tables and
// with the processor's instructions; OpenSSL's EVP, which takes the instructions, and its
// table code AES_encrypt, the path it falls back to), one 244-byte request encoded into items
// and decoded back, as the client and the server do it, and large bodies through the codec.
#define OPENSSL_SUPPRESS_DEPRECATED  // AES_encrypt: OpenSSL's software path, called directly
#include <benchmark/benchmark.h>
#include <openssl/aes.h>
#include <openssl/evp.h>
#include <zlib.h>
#if defined(TRUD_BENCH_LIBDEFLATE)
#include <libdeflate.h>
#endif

#include "netlib/core/aes_cipher.h"
#include "netlib/core/crc32.h"
#include "netlib/core/message_items.h"
#include "netlib/core/net_message.h"
#include "netlib/core/packet_codec.h"
#include "netlib/core/piece_assembly.h"
#include "netlib/core/test_seams.h"
#include "netlib/core/wire_format.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {
constexpr size_t kPiece = 4096;
const BYTE kKey[16] = {0x2b, 0x7e, 0x15, 0x16, 0x28, 0xae, 0xd2, 0xa6, 0xab, 0xf7, 0x15, 0x88, 0x09, 0xcf, 0x4f, 0x3c};

std::vector<BYTE> Data(size_t n) {
  std::vector<BYTE> data(n);
  for (size_t i = 0; i < n; ++i) data[i] = static_cast<BYTE>(i * 131 + 7);
  return data;
}

void Crc32Ours(benchmark::State& state) {
  std::vector<BYTE> data = Data(kPiece);
  CCrc32 crc;
  for (auto _ : state) benchmark::DoNotOptimize(crc.Compute(data.data(), data.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPiece));
}
void Crc32OursTables(benchmark::State& state) {
  UseCrc32Hardware(false);
  Crc32Ours(state);
  UseCrc32Hardware(true);
}
void Crc32Zlib(benchmark::State& state) {
  std::vector<BYTE> data = Data(kPiece);
  for (auto _ : state) benchmark::DoNotOptimize(crc32(0, data.data(), kPiece));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPiece));
}

#if defined(TRUD_BENCH_LIBDEFLATE)
void Crc32Libdeflate(benchmark::State& state) {
  std::vector<BYTE> data = Data(kPiece);
  for (auto _ : state) benchmark::DoNotOptimize(libdeflate_crc32(0, data.data(), kPiece));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPiece));
}
#endif

void AesOurs(benchmark::State& state, bool instructions) {
  if (instructions && !CAesCipher::HardwareAvailable()) {
    state.SkipWithError("no AES instructions");
    return;
  }
  UseAesHardware(instructions);
  std::vector<BYTE> in = Data(kPiece), out(kPiece + 16);
  CAesCipher cipher;
  cipher.SetKey(kKey, 128);
  size_t n = 0;
  for (auto _ : state) {
    cipher.EncryptEcb(in.data(), kPiece - 1, out.data(), n);  // 4 KiB out, with the padding block
    benchmark::DoNotOptimize(out.data());
  }
  UseAesHardware(true);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPiece));
}
void AesOursTables(benchmark::State& state) { AesOurs(state, false); }
void AesOursInstructions(benchmark::State& state) { AesOurs(state, true); }

void AesOpenSslEvp(benchmark::State& state) {
  std::vector<BYTE> in = Data(kPiece), out(kPiece + 16);
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, kKey, nullptr);
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  int n = 0;
  for (auto _ : state) {
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), static_cast<int>(kPiece));
    benchmark::DoNotOptimize(out.data());
  }
  EVP_CIPHER_CTX_free(ctx);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPiece));
}
void AesOpenSslSoftware(benchmark::State& state) {
  std::vector<BYTE> in = Data(kPiece), out(kPiece);
  AES_KEY key;
  AES_set_encrypt_key(kKey, 128, &key);
  for (auto _ : state) {
    for (size_t i = 0; i < kPiece; i += 16) AES_encrypt(in.data() + i, out.data() + i, &key);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPiece));
}

// Request 244 bytes: message, layers, pieces with CRC; then frame, check, reassemble, decode.
void CodecRound(benchmark::State& state, int compressionMode, bool instructions) {
  UseAesHardware(instructions);
  std::vector<BYTE> data = Data(244);
  CByteBuffer body, pieces, item;
  for (auto _ : state) {
    BuildMessage(221080, data.data(), 244, body);
    CPacketCodec codec(kKey, 128, CODEC_AES, compressionMode);
    codec.Transform(body, CODEC_ENCODE);
    SplitPieces(body, pieces, kMaxPieceLimit);
    const PieceHeader header = {PIECE_MESSAGE, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0};
    CRequestAssembly assembly;
    const bool whole = ForEachMessagePiece(
        pieces, header, [] { return DWORD{1}; }, [&](const PieceHeader& pieceHeader, const BYTE* piece, DWORD n) {
          BuildItem(pieceHeader, piece, n, true, item);
          size_t size = 0;
          PieceHeader received;
          if (PeekItem(item.GetPtr(), item.GetSize(), size) != ItemFrame::kComplete ||
              CheckItem(item.GetPtr(), size, ItemCheck{}, &received) != PieceVerdict::kGood) {
            state.SkipWithError("bad item");
            return false;
          }
          if (assembly.Take(item.GetPtr(), received, PieceOrigin{1, 1}) == PieceStep::kComplete) {
            NetRouting routing;
            NetMessage message = {};
            if (!DecodeBody(assembly.Buffer(), routing, message, kKey, 128, 0, 0, kMaxPieceLimit) ||
                message.dataLength != 244) {
              state.SkipWithError("decode failed");
              return false;
            }
            FreeMessageData(&message);
          }
          return true;
        });
    if (!whole) return;
  }
  UseAesHardware(true);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
// Large bodies through the codec as the connection takes them: encode (message, AES layer,
// pieces) and decode (join, AES layer, message), each beside a memcpy of the same size. Linear
// work shows as the same ratio at every size; a quadratic buffer made the ratio grow with it.
double MeasureMemcpySeconds(size_t n) {
  std::vector<BYTE> from(n, 1), to(n, 0);  // both touched: no page faults in the timing
  const int reps = static_cast<int>(std::max<size_t>(1, (64u << 20) / n));
  double best = 1e9;
  for (int round = 0; round < 5; ++round) {  // the best of five: the machine is shared
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < reps; ++i) {
      std::memcpy(to.data(), from.data(), n);
      benchmark::DoNotOptimize(to.data());
      benchmark::ClobberMemory();
    }
    best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / reps);
  }
  return best;
}

// Measured once per size, before the first codec run of that size.
double MemcpySeconds(size_t n) {
  static std::map<size_t, double> seconds;
  auto it = seconds.find(n);
  if (it == seconds.end()) it = seconds.emplace(n, MeasureMemcpySeconds(n)).first;
  return it->second;
}

void ReportVsMemcpy(benchmark::State& state, double seconds, size_t n) {
  state.counters["x_memcpy"] = seconds / static_cast<double>(state.iterations()) / MemcpySeconds(n);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * n));
}

void LargeEncode(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<BYTE> data = Data(n);
  CByteBuffer pieces;
  MemcpySeconds(n);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    EncodeBody(221080, data.data(), static_cast<DWORD>(n), kKey, 128, CODEC_AES, 0, kMaxPieceLimit, pieces);
    benchmark::DoNotOptimize(pieces.GetPtr());
  }
  ReportVsMemcpy(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), n);
}

void LargeDecode(benchmark::State& state) {
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<BYTE> data = Data(n);
  CByteBuffer pieces, assembled;
  EncodeBody(221080, data.data(), static_cast<DWORD>(n), kKey, 128, CODEC_AES, 0, kMaxPieceLimit, pieces);
  BYTE routing[NetRouting::kSize] = {};
  assembled.Append(routing, sizeof routing);
  assembled.Append(pieces.GetPtr(), pieces.GetSize());
  const DWORD limit = std::max<DWORD>(kDefaultMessageLimit, static_cast<DWORD>(2 * n));
  MemcpySeconds(n);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    NetRouting r;
    NetMessage message = {};
    if (!DecodeBody(assembled, r, message, kKey, 128, 0, 0, kMaxPieceLimit, limit)) {
      state.SkipWithError("decode failed");
      return;
    }
    FreeMessageData(&message);
  }
  ReportVsMemcpy(state, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), n);
}

void CodecRoundAes(benchmark::State& state) { CodecRound(state, 0, true); }
void CodecRoundAesTables(benchmark::State& state) { CodecRound(state, 0, false); }
void CodecRoundAesZlib(benchmark::State& state) { CodecRound(state, CODEC_ZLIB, true); }
}  // namespace

BENCHMARK(Crc32Ours)->Name("crc32_4KiB/ours");
BENCHMARK(Crc32OursTables)->Name("crc32_4KiB/ours_tables");
BENCHMARK(Crc32Zlib)->Name("crc32_4KiB/zlib");
#if defined(TRUD_BENCH_LIBDEFLATE)
BENCHMARK(Crc32Libdeflate)->Name("crc32_4KiB/libdeflate");
#endif
BENCHMARK(AesOursTables)->Name("aes128_ecb_4KiB/ours_tables");
BENCHMARK(AesOursInstructions)->Name("aes128_ecb_4KiB/ours_instructions");
BENCHMARK(AesOpenSslSoftware)->Name("aes128_ecb_4KiB/openssl_software");
BENCHMARK(CodecRoundAes)->Name("request244_round/aes");
BENCHMARK(CodecRoundAesTables)->Name("request244_round/aes_tables");
BENCHMARK(CodecRoundAesZlib)->Name("request244_round/aes_zlib");
// 64 KiB, the message limit (1 MiB), and 8 MiB and 16 MiB, the sizes that once took seconds.
BENCHMARK(LargeEncode)->Name("codec_encode")->Arg(64 << 10)->Arg(kDefaultMessageLimit)->Arg(8 << 20)->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(LargeDecode)->Name("codec_decode")->Arg(64 << 10)->Arg(kDefaultMessageLimit)->Arg(8 << 20)->Arg(16 << 20)
    ->Unit(benchmark::kMicrosecond);
namespace {

// The console's table, and after it our speed as a share of each reference's, from the same run
// (above 1.00 ours is the faster); with --benchmark_repetitions=N, of the medians.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With repetitions the median stands for the name; without, the one run.
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const std::string name = run.run_name.str();
      if (run.run_type == Run::RT_Aggregate) {
        if (run.aggregate_name != "median") continue;
        m_fromMedian.insert(name);
      } else if (m_fromMedian.count(name)) {
        continue;
      }
      m_seconds[name] = run.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    std::printf("\nspeed of ours / speed of the reference, this run:\n");
    Ratio("AES-128-ECB, instructions", "aes128_ecb_4KiB/ours_instructions", "OpenSSL EVP with AES-NI",
          "aes128_ecb_4KiB/openssl_evp_hardware");
    Ratio("AES-128-ECB, tables", "aes128_ecb_4KiB/ours_tables", "OpenSSL AES_encrypt", "aes128_ecb_4KiB/openssl_software");
    Ratio("CRC-32", "crc32_4KiB/ours", "libdeflate", "crc32_4KiB/libdeflate");
    Ratio("CRC-32", "crc32_4KiB/ours", "zlib", "crc32_4KiB/zlib");
  }

 private:
  void Ratio(const char* what, const std::string& ours, const char* reference, const std::string& theirs) const {
    const auto a = m_seconds.find(ours), b = m_seconds.find(theirs);
    if (a == m_seconds.end() || b == m_seconds.end() || a->second <= 0) return;  // filtered out or not built
    std::printf("  %-28s against %-24s %5.2fx\n", what, reference, b->second / a->second);
  }
  std::map<std::string, double> m_seconds;
  std::set<std::string> m_fromMedian;
};

}  // namespace

// libcrypto reads its processor mask when it is loaded: its EVP path without the AES
// instructions is measured by a child of this program started with the mask cleared.
int main(int argc, char** argv) {
  const bool child = std::getenv("TRUD_BENCH_OPENSSL_CHILD") != nullptr;
  benchmark::RegisterBenchmark(child ? "aes128_ecb_4KiB/openssl_evp_without_aesni" : "aes128_ecb_4KiB/openssl_evp_hardware",
                               AesOpenSslEvp);
  if (!child) {
    std::string command = "TRUD_BENCH_OPENSSL_CHILD=1 OPENSSL_ia32cap='~0x200000000000000' '" +
                          std::filesystem::read_symlink("/proc/self/exe").string() +
                          "' --benchmark_filter=openssl_evp_without";
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "the OpenSSL software figure failed\n");
  }
  benchmark::Initialize(&argc, argv);
  if (child) {
    benchmark::RunSpecifiedBenchmarks();
  } else {
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  benchmark::Shutdown();
  return 0;
}
