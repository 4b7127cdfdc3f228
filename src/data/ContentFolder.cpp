/*
 * Turns a folder of JSON files, or a single JSON text, into content entries. Loading lists the
 * files in sorted order, reads each one whole and parses it through a tracking handler, then
 * checks every value found before it becomes an entry. Problems are appended to the caller's error
 * list and loading goes on with the next file or entry. A text that fails to parse yields no
 * entries at all, while one bad entry leaves its neighbours in place.
 */
#include "data/ContentFolder.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <system_error>
#include <type_traits>

#include <fmt/core.h>

namespace tessera {
namespace {

bool ReadFile(const std::filesystem::path& path, std::string& out, std::string& problem) {
  std::error_code ec;
  // The size is checked before anything is read, so an oversized file costs no memory. The
  // error_code overload reports a missing or unreadable file through `ec` instead of throwing.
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

// Names an entry in error lines: its quoted name when that is a string, else its zero-based
// position, such as #2 for the third.
std::string EntryLabel(const nlohmann::json& entry, std::size_t index) {
  auto it = entry.find("name");
  if (it != entry.end() && it->is_string()) return "'" + it->get<std::string>() + "'";
  return fmt::format("#{}", index);
}

// True for an empty string too. The unsigned char parameter matters because std::isspace is
// undefined for negative values, which bytes of UTF-8 text can be where char is signed.
bool IsBlank(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

// Checks shape, then name, then kind, and stops at the first problem, so an entry gets one error
// line at most and `out` receives complete entries only.
void AddEntry(const std::string& file, const nlohmann::json& value, std::size_t index,
              const std::string& resourceName, std::vector<ContentEntry>& out, std::vector<std::string>& errors) {
  if (!value.is_object()) {
    errors.push_back(fmt::format("{}: entry #{}: not an object", file, index));
    return;
  }
  ContentEntry entry;
  entry.file = file;
  entry.resourceName = resourceName;
  // The whole object is kept, name and kind included; ContentReader counts those two as known from
  // the start.
  entry.fields = value;
  const std::string label = EntryLabel(value, index);
  if (auto it = value.find("name"); it != value.end()) {
    if (!it->is_string()) {
      errors.push_back(fmt::format("{}: entry {}: field 'name': expected a string", file, label));
      return;
    }
    entry.name = it->get<std::string>();
  }
  // A missing name is accepted when the file stem can stand in for it. Array entries come with an
  // empty resource name, so each of them needs its own.
  if (IsBlank(entry.name) && IsBlank(resourceName)) {
    errors.push_back(fmt::format("{}: entry {}: field 'name': missing", file, label));
    return;
  }
  auto kind = value.find("kind");
  // The type test has to come before get<std::string>(), which throws on any other type.
  if (kind == value.end() || !kind->is_string() || kind->get<std::string>().empty()) {
    errors.push_back(fmt::format("{}: entry {}: field 'kind': missing or not a string", file, label));
    return;
  }
  entry.kind = kind->get<std::string>();
  out.push_back(std::move(entry));
}

// Builds the document like the library's own parser while keeping track of where it is, so that a
// number too large for a double (which the library refuses and stops at) is reported at its entry
// and field instead of escaping as an exception.
class TrackingSax {
 public:
  using json = nlohmann::json;

  // With exceptions off, the wrapped parser answers an error by returning false, which ends the
  // parse.
  explicit TrackingSax(json& root) : dom_(root, /*allow_exceptions=*/false) {}

  bool null() { return Value(dom_.null()); }
  bool boolean(bool v) { return Value(dom_.boolean(v)); }
  bool number_integer(json::number_integer_t v) { return Value(dom_.number_integer(v)); }
  bool number_unsigned(json::number_unsigned_t v) { return Value(dom_.number_unsigned(v)); }
  bool number_float(json::number_float_t v, const json::string_t& s) { return Value(dom_.number_float(v, s)); }
  // The depth test keeps a "name" inside a nested object from replacing the entry's own. If the
  // name comes after the faulty value it is not known yet, and the label falls back to the index.
  bool string(json::string_t& v) {
    // The entry's own name, for the label of an error further down in it.
    if (path_.size() == EntryDepth() + 1 && !path_.back().inArray && path_.back().key == "name") entryName_ = v;
    return Value(dom_.string(v));
  }
  bool binary(json::binary_t& v) { return Value(dom_.binary(v)); }
  // Opening a container does not advance the surrounding array's index; closing it does, so errors
  // inside still point at the right element.
  bool start_object(std::size_t n) {
    path_.push_back(Frame{});
    return dom_.start_object(n);
  }
  bool key(json::string_t& k) {
    path_.back().key = k;
    return dom_.key(k);
  }
  bool end_object() {
    path_.pop_back();
    return Value(dom_.end_object());
  }
  bool start_array(std::size_t n) {
    path_.push_back(Frame{true});
    return dom_.start_array(n);
  }
  bool end_array() {
    path_.pop_back();
    return Value(dom_.end_array());
  }
  template <class Exception>
  bool parse_error(std::size_t position, const std::string& token, const Exception& e) {
    // The library passes out_of_range for a number too large for a double and another exception
    // type for bad syntax.
    outOfRange_ = std::is_same_v<Exception, json::out_of_range>;
    // The path is turned into text now, while it still leads to the faulty value.
    where_ = Where();
    byte_ = position;
    return dom_.parse_error(position, token, e);
  }

  bool outOfRange() const { return outOfRange_; }
  std::size_t byte() const { return byte_; }
  // "entry <label>: field '<path>'", or "entry <label>" for a value that is itself the entry.
  const std::string& where() const { return where_; }

 private:
  struct Frame {
    bool inArray = false;
    std::size_t index = 0;
    std::string key;
  };

  // A file is one entry (an object) or an array of entries.
  std::size_t EntryDepth() const { return !path_.empty() && path_.front().inArray ? 1 : 0; }

  // Runs after each finished value, scalar or container, and moves the enclosing array on to its
  // next element. In an array of entries, closing the first object takes the outer index from 0 to
  // 1.
  bool Value(bool ok) {
    if (!path_.empty() && path_.back().inArray) {
      ++path_.back().index;
      if (path_.size() == 1) entryName_.clear();  // the next entry begins
    }
    return ok;
  }

  // Joins the open frames into a path. With the outer array at index 1, an unnamed entry at key
  // "levels" and an inner array at index 2, the result is "entry #1: field 'levels[2]'".
  std::string Where() const {
    const std::size_t depth = EntryDepth();
    const std::size_t entryIndex = depth == 1 ? path_.front().index : 0;
    std::string label = entryName_.empty() ? fmt::format("#{}", entryIndex) : "'" + entryName_ + "'";
    std::string field;
    // Starting at the entry depth leaves the outer array out of the field path, since its index is
    // already in the label.
    for (std::size_t i = depth; i < path_.size(); ++i) {
      const Frame& f = path_[i];
      if (f.inArray) field += fmt::format("[{}]", f.index);
      else field += (field.empty() ? "" : ".") + f.key;
    }
    return field.empty() ? "entry " + label : fmt::format("entry {}: field '{}'", label, field);
  }

  nlohmann::detail::json_sax_dom_parser<json> dom_;
  std::vector<Frame> path_;
  std::string entryName_;
  bool outOfRange_ = false;
  std::size_t byte_ = 0;
  std::string where_;
};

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
  // Directory iteration has no fixed order. Comparing relative paths with forward slashes makes
  // the order independent of where the folder lies and of the platform's separator.
  std::sort(files.begin(), files.end(), [this](const auto& a, const auto& b) {
    return a.lexically_relative(folder_).generic_string() < b.lexically_relative(folder_).generic_string();
  });
  return files;
}

std::string ContentFolder::DisplayName(const std::filesystem::path& file) const {
  // For a folder ending in "items", the file "food/bread.json" below it shows as
  // "items/food/bread.json".
  return (folder_.filename() / file.lexically_relative(folder_)).generic_string();
}

std::vector<ContentEntry> ContentFolder::LoadEntries(std::vector<std::string>& errors) const {
  std::vector<ContentEntry> entries;
  std::error_code ec;
  // Files() returns an empty list for a missing folder just as for an empty one, so the missing
  // case is told apart here.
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
  TrackingSax sax(doc);
  // On failure `doc` may be half built, so it is dropped along with any entries that came before
  // the fault.
  if (!nlohmann::json::sax_parse(text, &sax)) {
    if (sax.outOfRange()) errors.push_back(fmt::format("{}: {}: number out of range", displayName, sax.where()));
    else errors.push_back(fmt::format("{}: malformed JSON at byte {}", displayName, sax.byte()));
    return entries;
  }
  if (doc.is_array()) {
    // Entries of an array have no file of their own, so none of them takes the file's name.
    for (std::size_t i = 0; i < doc.size(); ++i) AddEntry(displayName, doc[i], i, "", entries, errors);
  } else {
    // A lone number or string also lands here and is refused as not an object.
    AddEntry(displayName, doc, 0, resourceName, entries, errors);
  }
  return entries;
}

}  // namespace tessera
