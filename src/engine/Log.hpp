#pragma once

#include <fmt/core.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog { class logger; }

namespace tessera {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// The engine's log: spdlog to stderr, plus a capture of the recent lines that tests read.
class Log {
 public:
  explicit Log(std::string name, std::size_t captureLimit = 4096);
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void write(LogLevel level, std::string_view text);
  void debug(std::string_view text) { write(LogLevel::Debug, text); }
  void info(std::string_view text) { write(LogLevel::Info, text); }
  void warn(std::string_view text) { write(LogLevel::Warning, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  template <class... A>
  void infof(fmt::format_string<A...> f, A&&... a) { info(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void warnf(fmt::format_string<A...> f, A&&... a) { warn(fmt::format(f, std::forward<A>(a)...)); }
  template <class... A>
  void errorf(fmt::format_string<A...> f, A&&... a) { error(fmt::format(f, std::forward<A>(a)...)); }

  // Captured lines, oldest first; the capture keeps at most captureLimit lines.
  const std::vector<LogLine>& captured() const { return captured_; }
  bool contains(std::string_view fragment) const;
  std::size_t count(std::string_view fragment) const;
  void clearCapture() { captured_.clear(); }

  // Lines below this level reach neither stderr nor the capture. Default: Info, or the
  // TESSERA_LOG_LEVEL environment variable (debug, info, warning, error).
  void setLevel(LogLevel level);
  // Whether lines go to stderr too; tests keep them off unless TESSERA_LOG_STDERR is set.
  void setEcho(bool echo) { echo_ = echo; }

  // The log of the current Game, or the process log when no Game is current.
  static Log& current();
  static Log& process();

 private:
  std::shared_ptr<spdlog::logger> logger_;
  std::vector<LogLine> captured_;
  std::size_t captureLimit_;
  LogLevel level_;
  bool echo_;
};

}  // namespace tessera
