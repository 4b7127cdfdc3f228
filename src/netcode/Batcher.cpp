#include "netcode/Batcher.hpp"

#include <bit>

namespace tessera {

void Batcher::Add(std::span<const std::uint8_t> message) { messages_.emplace_back(message.begin(), message.end()); }

bool Batcher::GetBatch(double timestamp, std::vector<std::uint8_t>& out) {
  if (messages_.empty()) return false;
  out.clear();
  auto bits = std::bit_cast<std::uint64_t>(timestamp);
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
  // The first message always goes in, even one larger than the batch size: it then travels
  // alone, since nothing can follow it.
  do {
    const auto& m = messages_.front();
    if (out.size() > kHeaderSize && out.size() + m.size() > batchSize_) break;
    out.insert(out.end(), m.begin(), m.end());
    messages_.pop_front();
  } while (!messages_.empty());
  return true;
}

}  // namespace tessera
