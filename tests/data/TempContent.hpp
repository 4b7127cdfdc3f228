#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tessera::testing {

// A throw-away content folder: files written into it, removed with it.
class TempContent {
 public:
  TempContent() {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("tessera-rules-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(root_);
  }
  ~TempContent() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  // Writes `text` to <root>/<relative> and returns the folder of the file.
  std::filesystem::path Write(const std::string& relative, const std::string& text) {
    const auto path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
    return path.parent_path();
  }
  std::filesystem::path Folder(const std::string& relative) const { return root_ / relative; }

 private:
  std::filesystem::path root_;
};

}  // namespace tessera::testing
