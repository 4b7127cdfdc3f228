#include "data/ContentFolder.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>

#include <fmt/core.h>

namespace tessera {
namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out, std::string& problem) {
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec) {
    problem = "cannot read file: " + ec.message();
    return false;
  }
  if (size > ContentFolder::kMaxFileBytes) {
    problem = fmt::format("file too large ({} bytes, at most {})", size, ContentFolder::kMaxFileBytes);
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problem = "cannot open file";
    return false;
  }
  std::ostringstream buffer;
  buffer << in.rdbuf();
  out = buffer.str();
  return true;
}

std::string EntryLabel(const nlohmann::json& entry, std::size_t index) {
  auto it = entry.find("name");
  if (it != entry.end() && it->is_string()) return "'" + it->get<std::string>() + "'";
  return fmt::format("#{}", index);
}

bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

void AddEntry(const std::string& file, const nlohmann::json& value, std::size_t index,
              const std::string& resourceName, std::vector<ContentEntry>& out, std::vector<std::string>& errors) {
  if (!value.is_object()) {
    errors.push_back(fmt::format("{}: entry #{}: not an object", file, index));
    return;
  }
  ContentEntry entry;
  entry.file = file;
  entry.resourceName = resourceName;
  entry.fields = value;
  const std::string label = EntryLabel(value, index);
  if (auto it = value.find("name"); it != value.end()) {
    if (!it->is_string()) {
      errors.push_back(fmt::format("{}: entry {}: field 'name': expected a string", file, label));
      return;
    }
    entry.name = it->get<std::string>();
  }
  if (IsBlank(entry.name) && IsBlank(resourceName)) {
    errors.push_back(fmt::format("{}: entry {}: field 'name': missing", file, label));
    return;
  }
  auto kind = value.find("kind");
  if (kind == value.end() || !kind->is_string() || kind->get<std::string>().empty()) {
    errors.push_back(fmt::format("{}: entry {}: field 'kind': missing or not a string", file, label));
    return;
  }
  entry.kind = kind->get<std::string>();
  out.push_back(std::move(entry));
}

}  // namespace

ContentFolder::ContentFolder(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::vector<std::filesystem::path> ContentFolder::Files() const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec)) return files;
  for (auto it = std::filesystem::recursive_directory_iterator(folder_, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
  }
  std::sort(files.begin(), files.end(), [this](const auto& a, const auto& b) {
    return a.lexically_relative(folder_).generic_string() < b.lexically_relative(folder_).generic_string();
  });
  return files;
}

std::string ContentFolder::DisplayName(const std::filesystem::path& file) const {
  return (folder_.filename() / file.lexically_relative(folder_)).generic_string();
}

std::vector<ContentEntry> ContentFolder::LoadEntries(std::vector<std::string>& errors) const {
  std::vector<ContentEntry> entries;
  std::error_code ec;
  if (!std::filesystem::is_directory(folder_, ec)) {
    errors.push_back(fmt::format("{}: content folder not found", folder_.generic_string()));
    return entries;
  }
  for (const auto& file : Files()) {
    std::string text, problem;
    const std::string display = DisplayName(file);
    if (!ReadFile(file, text, problem)) {
      errors.push_back(display + ": " + problem);
      continue;
    }
    auto parsed = ParseEntries(display, text, file.stem().string(), errors);
    std::move(parsed.begin(), parsed.end(), std::back_inserter(entries));
  }
  return entries;
}

std::vector<ContentEntry> ContentFolder::ParseEntries(const std::string& displayName, const std::string& text,
                                                      const std::string& resourceName,
                                                      std::vector<std::string>& errors) {
  std::vector<ContentEntry> entries;
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    errors.push_back(fmt::format("{}: malformed JSON at byte {}", displayName, e.byte));
    return entries;
  }
  if (doc.is_array()) {
    // Entries of an array have no file of their own, so none of them takes the file's name.
    for (std::size_t i = 0; i < doc.size(); ++i) AddEntry(displayName, doc[i], i, "", entries, errors);
  } else {
    AddEntry(displayName, doc, 0, resourceName, entries, errors);
  }
  return entries;
}

}  // namespace tessera
