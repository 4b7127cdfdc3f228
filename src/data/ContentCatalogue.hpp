#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/ContentEntry.hpp"
#include "data/ContentFolder.hpp"
#include "data/ContentPaths.hpp"
#include "data/ContentReader.hpp"
#include "engine/Log.hpp"
#include "engine/StableHash.hpp"

namespace tessera {

// A catalogue of templates read from one content folder: loaded on first use, kept for the
// process, keyed by the stable hash of the entry name. Each entry's "kind" picks the class that
// reads it. T derives from ScriptableObjectNonAlloc and provides
//   void Read(ContentReader&)                  its fields, base class first
//   void Validate(ContentReader&) const        references to other entries, once all are loaded
//
// Order: `all()` lists the templates in loading order (files sorted by relative path, entries
// in file order), so that anything that walks the catalogue is the same on every machine.
//
// Duplicate names log the catalogue's own error line per name and leave it unbuilt; the next
// access tries again. Other problems are logged and the offending entry or field skipped.
template <class T>
class ContentCatalogue {
 public:
  using Factory = std::function<std::unique_ptr<T>()>;
  using DuplicateMessage = std::function<std::string(const std::string& name)>;

  ContentCatalogue(std::string folderName, std::map<std::string, Factory, std::less<>> kinds,
                   DuplicateMessage duplicateMessage)
      : folderName_(std::move(folderName)), kinds_(std::move(kinds)), duplicateMessage_(std::move(duplicateMessage)) {}

  const std::unordered_map<std::int32_t, const T*>& dict() {
    EnsureLoaded();
    return dict_;
  }
  const std::vector<const T*>& all() {
    EnsureLoaded();
    return order_;
  }
  const T* Find(std::int32_t hash) {
    const auto& d = dict();
    auto it = d.find(hash);
    return it == d.end() ? nullptr : it->second;
  }
  const T* Find(std::string_view name) { return Find(GetStableHashCode(name)); }
  bool built() const { return built_; }

  // Puts a template into the built catalogue under its name, replacing (in place, keeping the
  // order) an entry of the same name. Does nothing while the catalogue is unbuilt.
  void Add(std::unique_ptr<T> item) {
    EnsureLoaded();
    if (!built_ || !item) return;
    const std::int32_t hash = GetStableHashCode(item->name());
    const T* raw = item.get();
    if (auto it = dict_.find(hash); it != dict_.end()) {
      for (std::size_t i = 0; i < owned_.size(); ++i) {
        if (owned_[i].get() != it->second) continue;
        order_[i] = raw;
        owned_[i] = std::move(item);
        break;
      }
      it->second = raw;
      return;
    }
    dict_.emplace(hash, raw);
    order_.push_back(raw);
    owned_.push_back(std::move(item));
  }

  // Reads from another folder on the next access (tests, tools); an empty path returns to
  // ContentRoot()/<folder name>.
  void UseFolder(std::filesystem::path folder) {
    folderOverride_ = std::move(folder);
    Reset();
  }
  void Reset() {
    built_ = false;
    dict_.clear();
    order_.clear();
    owned_.clear();
    errors_.clear();
  }
  std::filesystem::path folder() const {
    return folderOverride_.empty() ? ContentRoot() / folderName_ : folderOverride_;
  }
  // Builds the catalogue from one JSON text instead of the folder (fuzzing, tools); the next
  // Reset or UseFolder returns to the folder.
  void LoadFromText(const std::string& displayName, const std::string& text) {
    std::vector<std::string> errors;
    auto entries = ContentFolder::ParseEntries(displayName, text, "", errors);
    BuildFrom(entries, std::move(errors));
  }

  // Problems found by the last load, each also logged as an error.
  const std::vector<std::string>& errors() const { return errors_; }

 private:
  struct Loaded {
    std::unique_ptr<T> item;
    const ContentEntry* entry;
  };

  void EnsureLoaded() {
    if (built_) return;
    std::vector<std::string> errors;
    auto entries = ContentFolder(folder()).LoadEntries(errors);
    BuildFrom(entries, std::move(errors));
  }

  void BuildFrom(const std::vector<ContentEntry>& entries, std::vector<std::string> errors) {
    Reset();
    std::vector<Loaded> loaded = Create(entries, errors);
    if (!ReportDuplicates(loaded, errors)) Validate(Build(loaded, errors), errors);
    for (const auto& e : errors) Log::current().error(e);
    errors_ = std::move(errors);
  }

  std::vector<Loaded> Create(const std::vector<ContentEntry>& entries, std::vector<std::string>& errors) {
    std::vector<Loaded> loaded;
    for (const auto& entry : entries) {
      auto kind = kinds_.find(entry.kind);
      const std::string label = entry.name.empty() ? entry.resourceName : entry.name;
      if (kind == kinds_.end()) {
        errors.push_back(entry.file + ": entry '" + label + "': field 'kind': unknown kind '" + entry.kind + "'");
        continue;
      }
      std::unique_ptr<T> item = kind->second();
      item->setCachedName(entry.name);
      item->setResourceName(entry.resourceName);
      ContentReader reader(entry, item->name(), errors);
      item->Read(reader);
      reader.ReportUnknownFields();
      loaded.push_back({std::move(item), &entry});
    }
    return loaded;
  }

  bool ReportDuplicates(const std::vector<Loaded>& loaded, std::vector<std::string>& errors) {
    std::map<std::string, int> counts;
    std::vector<std::string> namesInOrder;
    for (const auto& l : loaded) {
      if (counts[l.item->name()]++ == 0) namesInOrder.push_back(l.item->name());
    }
    bool any = false;
    for (const auto& n : namesInOrder) {
      if (counts[n] > 1) {
        errors.push_back(duplicateMessage_(n));
        any = true;
      }
    }
    return any;
  }

  // Returns the entry each built template came from, in the same order as order_.
  std::vector<const ContentEntry*> Build(std::vector<Loaded>& loaded, std::vector<std::string>& errors) {
    std::vector<const ContentEntry*> sources;
    for (auto& l : loaded) {
      const T* raw = l.item.get();
      auto [it, added] = dict_.emplace(GetStableHashCode(raw->name()), raw);
      if (!added) {
        // Two names with one hash would make one of them unreachable.
        errors.push_back(l.entry->file + ": entry '" + raw->name() + "': field 'name': hash collides with '" +
                         it->second->name() + "'");
        continue;
      }
      order_.push_back(raw);
      sources.push_back(l.entry);
      owned_.push_back(std::move(l.item));
    }
    built_ = true;
    return sources;
  }

  void Validate(const std::vector<const ContentEntry*>& sources, std::vector<std::string>& errors) {
    for (std::size_t i = 0; i < order_.size(); ++i) {
      ContentReader reader(*sources[i], order_[i]->name(), errors);
      order_[i]->Validate(reader);
    }
  }

  std::string folderName_;
  std::map<std::string, Factory, std::less<>> kinds_;
  DuplicateMessage duplicateMessage_;
  std::filesystem::path folderOverride_;
  bool built_ = false;
  std::unordered_map<std::int32_t, const T*> dict_;
  std::vector<const T*> order_;
  std::vector<std::unique_ptr<T>> owned_;
  std::vector<std::string> errors_;
};

}  // namespace tessera
