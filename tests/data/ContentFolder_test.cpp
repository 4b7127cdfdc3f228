/*
 * Checks how JSON content files become entries, both from a temporary folder through LoadEntries
 * and from text through ParseEntries. Problems are appended to the caller's error list as lines
 * naming file, entry and field, and loading returns what it could read instead of throwing.
 */
#include <gtest/gtest.h>

#include "TempContent.hpp"
#include "data/ContentFolder.hpp"

namespace tessera {
namespace {

using testing::TempContent;

TEST(ContentFolder, ReadsFilesInPathOrderAndEntriesInFileOrder) {
  TempContent content;
  content.Write("b.json", R"([{"name": "B1", "kind": "K"}, {"name": "B2", "kind": "K"}])");
  content.Write("a/z.json", R"({"name": "AZ", "kind": "K"})");
  content.Write("a.json", R"({"name": "A", "kind": "K"})");
  // A file without the .json extension is passed over and adds no error.
  content.Write("notes.txt", "ignored");
  std::vector<std::string> errors;
  const auto entries = ContentFolder(content.folder()).LoadEntries(errors);
  EXPECT_TRUE(errors.empty());
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name);
  // Paths are compared as text, where '.' sorts before '/', so a.json comes ahead of the files in
  // folder a.
  EXPECT_EQ(names, (std::vector<std::string>{"A", "AZ", "B1", "B2"}));  // "a.json" < "a/z.json" < "b.json"
  // The stored path starts with the content folder's own name and uses forward slashes, the form
  // in which error lines quote it.
  EXPECT_EQ(entries[1].file, "items/a/z.json");
}

TEST(ContentFolder, ReportsBadFilesAndEntriesAndKeepsTheRest) {
  // An entry is named in the error once its name is known, else by its index. In the case with
  // "Late" the bad number comes before the name, so the line says entry #0. The truncated first
  // text has 22 bytes, so the parser reports byte 23, just past its end.
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {R"({"name": "X", "kind": )", "items/f.json: malformed JSON at byte 23"},
      {R"([1, {"name": "Ok", "kind": "K"}])", "items/f.json: entry #0: not an object"},
      {R"([{"kind": "K"}])", "items/f.json: entry #0: field 'name': missing"},
      {R"([{"name": "N"}])", "items/f.json: entry 'N': field 'kind': missing or not a string"},
      {R"({"name": 5, "kind": "K"})", "items/f.json: entry #0: field 'name': expected a string"},
      // Numbers beyond a double stop the parse; the error names where they stood.
      {"[3E600]", "items/f.json: entry #0: number out of range"},
      {R"({"name": "Sword", "kind": "K", "damage": 1e400})", "items/f.json: entry 'Sword': field 'damage': number out of range"},
      {R"({"kind": "K", "damage": -1e400, "name": "Late"})", "items/f.json: entry #0: field 'damage': number out of range"},
      {R"([{"name": "A", "kind": "K"}, {"name": "B", "kind": "K", "loot": [{"c": 1}, {"c": 2E999}]}])",
       "items/f.json: entry 'B': field 'loot[1].c': number out of range"},
      {R"([{"name": "A", "kind": "K"}, {"kind": "K", "x": {"y": [0, 1e309]}}])",
       "items/f.json: entry #1: field 'x.y[1]': number out of range"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> errors;
    const auto entries = ContentFolder::ParseEntries("items/f.json", c.text, "", errors);
    ASSERT_EQ(errors.size(), 1u) << c.text;
    EXPECT_EQ(errors[0], c.error);
    // Only "Ok" may survive: a bad element leaves its neighbours usable, but an out-of-range
    // number ends the parse, and even the complete entry "A" before it is not returned.
    for (const auto& e : entries) EXPECT_EQ(e.name, "Ok");
  }
}

// The third argument is the fallback name, here the file name without extension, and it applies
// only when the file holds a single object.
TEST(ContentFolder, SingleEntryFileMayTakeItsNameFromTheFile) {
  std::vector<std::string> errors;
  auto one = ContentFolder::ParseEntries("items/Potion1.json", R"({"kind": "PotionItem"})", "Potion1", errors);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].resourceName, "Potion1");
  auto many = ContentFolder::ParseEntries("items/p.json", R"([{"kind": "PotionItem"}])", "p", errors);
  EXPECT_TRUE(many.empty());  // entries of an array have no file name of their own
  // The one error comes from the array entry without a name; the single object before it added
  // none.
  EXPECT_EQ(errors.size(), 1u);
}

// The caller gets an empty list and one error line, so a wrong path can be told from an empty
// folder.
TEST(ContentFolder, MissingFolderIsAnErrorNotACrash) {
  std::vector<std::string> errors;
  const auto entries = ContentFolder("/nonexistent/tessera/items").LoadEntries(errors);
  EXPECT_TRUE(entries.empty());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("content folder not found"), std::string::npos);
}

}  // namespace
}  // namespace tessera
