/*
 * Filters each line by level once, then sends it to spdlog when echo is on and to an in-memory
 * capture when its limit is not 0. Starting level and echo come from the environment. Callers
 * reach a log through current, which falls back to one process-wide instance.
 */
#include "engine/Log.hpp"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <cstdlib>
#include <cstring>

#include "engine/Game.hpp"

namespace tessera {
namespace {
LogLevel levelFromEnvironment() {
  const char* v = std::getenv("TESSERA_LOG_LEVEL");
  if (v == nullptr) return LogLevel::Info;
  if (std::strcmp(v, "debug") == 0) return LogLevel::Debug;
  if (std::strcmp(v, "warning") == 0) return LogLevel::Warning;
  if (std::strcmp(v, "error") == 0) return LogLevel::Error;
  // Unset, unknown or differently cased values all end up as Info.
  return LogLevel::Info;
}

bool echoFromEnvironment() {
  // Only the presence of the variable counts, so even "0" turns the echo on, and it wins over
  // TESSERA_TEST.
  if (std::getenv("TESSERA_LOG_STDERR") != nullptr) return true;
  return std::getenv("TESSERA_TEST") == nullptr;
}

spdlog::level::level_enum toSpd(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return spdlog::level::debug;
    case LogLevel::Info: return spdlog::level::info;
    case LogLevel::Warning: return spdlog::level::warn;
    case LogLevel::Error: return spdlog::level::err;
  }
  return spdlog::level::info;
}
}  // namespace

Log::Log(std::string name, std::size_t captureLimit)
    : logger_(std::make_shared<spdlog::logger>(
          std::move(name), std::make_shared<spdlog::sinks::stderr_color_sink_st>())),
      captureLimit_(captureLimit),
      level_(levelFromEnvironment()),
      echo_(echoFromEnvironment()) {
  logger_->set_pattern("[%H:%M:%S.%e] [%n] [%^%l%$] %v");
  // The logger lets everything through because write has already applied level_.
  logger_->set_level(spdlog::level::trace);
}

Log::~Log() = default;

void Log::setLevel(LogLevel level) { level_ = level; }

void Log::write(LogLevel level, std::string_view text) {
  if (level < level_) return;
  // The text is passed as an argument, so braces in it are not read as format fields.
  if (echo_) logger_->log(toSpd(level), "{}", text);
  if (captureLimit_ == 0) return;
  // At the default limit of 4096, the next line drops the oldest 2048 and leaves 2049.
  if (captured_.size() >= captureLimit_) {
    // Drop the older half at once so appends stay cheap on a long run.
    captured_.erase(captured_.begin(), captured_.begin() + static_cast<std::ptrdiff_t>(captureLimit_ / 2));
  }
  captured_.push_back({level, std::string(text)});
}

bool Log::contains(std::string_view fragment) const { return count(fragment) > 0; }

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
std::size_t Log::count(std::string_view fragment) const {
  std::size_t n = 0;
  for (const auto& line : captured_) {
    if (line.text.find(fragment) != std::string::npos) ++n;
  }
  return n;
}

Log& Log::process() {
  static Log log("tessera");
  return log;
}

Log& Log::current() {
  Game* game = Game::currentOrNull();
  return game != nullptr ? game->log() : process();
}

}  // namespace tessera
