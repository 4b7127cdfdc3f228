/*
 * Gives a test its own folder below the system's temporary directory, named by process id and a
 * counter so that parallel runs and several instances do not collide. Write fills it, folder() is
 * what a catalogue is pointed at, and the destructor deletes the whole tree.
 */
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace tessera::testing {

// A scratch content folder that the test fills with files and removes afterwards.
class TempContent {
 public:
  explicit TempContent(const std::string& folderName = "items") {
    static std::atomic<int> counter{0};
    root_ = std::filesystem::temp_directory_path() /
            ("tessera-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    folder_ = root_ / folderName;
    std::filesystem::create_directories(folder_);
  }
  ~TempContent() {
    std::error_code ec;
    // The error_code overload does not throw on a failed removal. An exception leaving a
    // destructor would end the test process.
    std::filesystem::remove_all(root_, ec);
  }
  // A copy would own the same folder, and the first one destroyed would delete it under the other.
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  void Write(const std::string& relative, const std::string& text) const {
    const auto path = folder_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // when Write returns.
    std::ofstream(path, std::ios::binary) << text;
  }

 private:
  std::filesystem::path root_;
  std::filesystem::path folder_;
};

}  // namespace tessera::testing
