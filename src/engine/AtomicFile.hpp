#pragma once

#include <filesystem>
#include <string_view>

namespace tessera {

// Replaces a file's content so that a crash at any point leaves either the old file or the new
// one, never a part of either. The new file is readable and writable by its owner only.
class AtomicFile {
 public:
  // Writes `text` to a fresh temporary file beside `file`, puts it on disk and renames it over
  // `file`. False (and no temporary left behind) when any step fails.
  static bool Replace(const std::filesystem::path& file, std::string_view text);
};

}  // namespace tessera
