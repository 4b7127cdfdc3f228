/*
 * Stores a client's batches in a binary file and reads them back. Open writes the header and
 * Append adds records, with the small Put and Get helpers fixing the byte order whatever the
 * host's own is. Read checks the order of times and the limits before it accepts a record. Scrub
 * works on a batch in memory and is not called by Append, so a caller that wants secrets masked in
 * the file runs it first.
 */
#include "ui/SessionRecording.hpp"

#include <algorithm>
#include <cstring>

namespace tessera {

namespace {

void PutU32(std::ofstream& out, std::uint32_t v) {
  const char b[4] = {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
  out.write(b, 4);
}

// The bits go out as two words, low half first. 1.0 is 0x3FF0000000000000, so its bytes are 00 00
// 00 00 00 00 F0 3F.
void PutDouble(std::ofstream& out, double d) {
  std::uint64_t v = 0;
  std::memcpy(&v, &d, sizeof v);
  PutU32(out, static_cast<std::uint32_t>(v));
  PutU32(out, static_cast<std::uint32_t>(v >> 32));
}

bool GetU32(std::ifstream& in, std::uint32_t& v) {
  unsigned char b[4];
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  v = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 | static_cast<std::uint32_t>(b[2]) << 16 |
      static_cast<std::uint32_t>(b[3]) << 24;
  return true;
}

bool GetDouble(std::ifstream& in, double& d) {
  std::uint32_t lo = 0, hi = 0;
  if (!GetU32(in, lo) || !GetU32(in, hi)) return false;
  const std::uint64_t v = static_cast<std::uint64_t>(hi) << 32 | lo;
  std::memcpy(&d, &v, sizeof d);
  return true;
}

}  // namespace

bool SessionRecording::Open(const std::filesystem::path& file, std::string* error) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  // Set before the header, so that no content is written under the default permissions.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::replace);
  out_.write(kMagic, 8);
  out_.flush();
  return true;
}

void SessionRecording::Append(double time, std::span<const std::uint8_t> batch) {
  // Read refuses a whole file for one batch above the limit, so such a batch is left out here.
  if (!out_ || batch.size() > kMaxBatchBytes) return;
  PutDouble(out_, time);
  PutU32(out_, static_cast<std::uint32_t>(batch.size()));
  out_.write(reinterpret_cast<const char*>(batch.data()), static_cast<std::streamsize>(batch.size()));
  out_.flush();
}

std::optional<std::vector<SessionRecording::Batch>> SessionRecording::Read(const std::filesystem::path& file,
                                                                           std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::ifstream in(file, std::ios::binary);
  if (!in) return fail("cannot read");
  char magic[8];
  if (!in.read(magic, 8) || std::memcmp(magic, kMagic, 8) != 0) return fail("not a session recording");
  std::vector<Batch> batches;
  double last = 0.0;
  while (in.peek() != std::char_traits<char>::eof()) {
    Batch b;
    std::uint32_t size = 0;
    if (!GetDouble(in, b.time) || !GetU32(in, size)) break;  // cut short while writing
    // Written as a negated >= so that a NaN time is refused too. Equal times pass, and the first
    // must be at least 0. The number in the message counts from 0.
    if (!(b.time >= last) || b.time > 1e7) return fail("times out of order at batch " + std::to_string(batches.size()));
    // Tested before the resize, so a damaged length cannot ask for more than 16 MiB.
    if (size > kMaxBatchBytes) return fail("batch " + std::to_string(batches.size()) + " too large");
    if (batches.size() >= kMaxBatches) return fail("too many batches");
    b.bytes.resize(size);
    if (!in.read(reinterpret_cast<char*>(b.bytes.data()), size)) break;
    last = b.time;
    batches.push_back(std::move(b));
  }
  return batches;
}

void SessionRecording::Scrub(std::vector<std::uint8_t>& batch, const std::vector<std::string>& secrets) {
  for (const std::string& secret : secrets) {
    if (secret.size() < 4) continue;  // too short to tell from ordinary bytes
    auto from = batch.begin();
    while (true) {
      auto at = std::search(from, batch.end(), secret.begin(), secret.end(),
                            [](std::uint8_t a, char b) { return a == static_cast<std::uint8_t>(b); });
      if (at == batch.end()) break;
      std::fill_n(at, secret.size(), static_cast<std::uint8_t>('*'));
      // Going on behind the mask also ends the loop for a secret made only of '*', which would
      // otherwise match its own mask for ever.
      from = at + static_cast<std::ptrdiff_t>(secret.size());
    }
  }
}

}  // namespace tessera
