#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tessera {

// The file of a recorded session: every batch the client received, with the seconds since the
// connection started. Layout: the 8 bytes "TSREC001", then per batch a little-endian double
// (time), a uint32 length and the batch's bytes. Reader and writer sit side by side.
class SessionRecording {
 public:
  static constexpr char kMagic[9] = "TSREC001";
  static constexpr std::uint32_t kMaxBatchBytes = 16u * 1024u * 1024u;
  static constexpr std::size_t kMaxBatches = 10'000'000;

  struct Batch {
    double time = 0.0;
    std::vector<std::uint8_t> bytes;
  };

  // Writing: the header on open, then one record per call; each record is flushed so that a
  // crash keeps what came before it.
  bool Open(const std::filesystem::path& file, std::string* error);
  void Append(double time, std::span<const std::uint8_t> batch);
  bool isOpen() const { return out_.is_open(); }

  // Reading the whole file; a truncated last record is dropped (the run that wrote it ended
  // mid-write), anything else malformed refuses the file.
  static std::optional<std::vector<Batch>> Read(const std::filesystem::path& file, std::string* error);

  // Overwrites every occurrence of each secret in the batch with '*' of the same length, so
  // the layout of the batch stays readable while the secret is gone.
  static void Scrub(std::vector<std::uint8_t>& batch, const std::vector<std::string>& secrets);

 private:
  std::ofstream out_;
};

}  // namespace tessera
