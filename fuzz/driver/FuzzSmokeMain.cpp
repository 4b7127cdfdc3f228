// A small stand-in for libFuzzer's driver, so every fuzz target also builds with g++ into the
// sanitizer build and runs as a test: each seed once, then mutations of the seeds for a few
// seconds. Coverage-guided fuzzing stays with clang (`./run fuzz`); this catches the crashes a
// change brings to a reader before it lands.
//
//   fuzzsmoke_<name> [-seconds=N] [-seed=N] [corpus dirs or files...]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
// Weak, so a target without this function still links; its address is then null, which main tests
// before calling.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) __attribute__((weak));

namespace {
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
// Limits both the seed files accepted and the growth of mutated inputs.
constexpr std::size_t kMaxInput = 64 * 1024;

// Adds one file as a seed, skipping anything that is not a regular file or is over the limit. When
// file_size fails it returns the largest possible value, so that file is skipped too.
void addSeed(const fs::path& file, std::vector<Bytes>& seeds) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > kMaxInput) return;
  std::ifstream in(file, std::ios::binary);
  seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Takes files and directories alike. A directory is read one level deep, since addSeed skips the
// subdirectories it lists.
std::vector<Bytes> loadSeeds(const std::vector<std::string>& paths) {
  std::vector<Bytes> seeds;
  for (const auto& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<fs::path> files;
      // With an error code the iterator does not throw when the directory cannot be opened; it
      // yields no entries.
      for (const auto& e : fs::directory_iterator(p, ec)) files.push_back(e.path());
      std::sort(files.begin(), files.end());  // a fixed order keeps a seed's run reproducible
      for (const auto& f : files) addSeed(f, seeds);
    } else {
      addSeed(p, seeds);
    }
  }
  return seeds;
}

// Applies 1 to 8 random edits in place: flip a bit, replace, insert or erase bytes, cut the tail,
// or copy a chunk elsewhere. Edits that need existing bytes do nothing on an empty buffer.
void mutate(Bytes& b, std::mt19937_64& rng) {
  // An index in [0, n), or 0 for n = 0, where the modulo would divide by zero.
  auto pick = [&](std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng() % n); };
  const int steps = 1 + static_cast<int>(rng() % 8);
  for (int s = 0; s < steps; ++s) {
    switch (rng() % 6) {
      case 0:
        if (!b.empty()) b[pick(b.size())] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
        break;
      case 1:
        if (!b.empty()) b[pick(b.size())] = static_cast<std::uint8_t>(rng());
        break;
      case 2:
        if (b.size() < kMaxInput) b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), static_cast<std::uint8_t>(rng()));
        break;
      case 3:
        if (!b.empty()) {
          std::size_t at = pick(b.size());
          // Between 1 and 16 bytes, never past the end: with at = 9 in a 10-byte buffer the
          // minimum is 1, pick gives 0 and len is 1.
          std::size_t len = 1 + pick(std::min<std::size_t>(16, b.size() - at));
          b.erase(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
        }
        break;
      case 4:
        // The new size is below the old one, so this only ever shortens, possibly to nothing.
        if (!b.empty()) b.resize(pick(b.size()));
        break;
      default:
        // The chunk is no longer than the buffer, so room for twice the size is enough to stay
        // within the limit.
        if (!b.empty() && b.size() * 2 <= kMaxInput) {
          std::size_t at = pick(b.size());
          std::size_t len = 1 + pick(std::min<std::size_t>(32, b.size() - at));
          // Copied out first, because a vector must not insert a range of its own elements.
          Bytes chunk(b.begin() + static_cast<std::ptrdiff_t>(at), b.begin() + static_cast<std::ptrdiff_t>(at + len));
          b.insert(b.begin() + static_cast<std::ptrdiff_t>(pick(b.size() + 1)), chunk.begin(), chunk.end());
        }
        break;
    }
  }
}
}  // namespace

// Runs every seed unchanged, then mutates randomly chosen seeds until the time is up. Unknown
// options starting with a dash are ignored.
int main(int argc, char** argv) {
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  double seconds = 3.0;
  std::uint64_t seed = 1;
  std::vector<std::string> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-seconds=", 9) == 0) seconds = std::atof(argv[i] + 9);
    else if (std::strncmp(argv[i], "-seed=", 6) == 0) seed = std::strtoull(argv[i] + 6, nullptr, 10);
    else if (argv[i][0] != '-') paths.emplace_back(argv[i]);
  }
  std::vector<Bytes> seeds = loadSeeds(paths);
  // It also keeps the list non-empty, so the modulo in the loop below works when no paths are
  // given.
  seeds.emplace_back();  // the empty input is always tried
  std::size_t runs = 0;
  for (const Bytes& s : seeds) {
    LLVMFuzzerTestOneInput(s.data(), s.size());
    ++runs;
  }
  // The same seed and corpus give the same sequence of inputs; the time limit only decides how far
  // along it a run gets.
  std::mt19937_64 rng(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    // A copy, so edits do not build up in the seeds from one run to the next.
    Bytes input = seeds[rng() % seeds.size()];
    mutate(input, rng);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ++runs;
  }
  std::printf("fuzz smoke: %zu seeds, %zu runs, seed %llu\n", seeds.size(), runs,
              static_cast<unsigned long long>(seed));
  return 0;
}
