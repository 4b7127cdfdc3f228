// docs/wiring.md against the real builders: every row's builder builds its piece, and every
// component class of the game's folders has a row. A class that only tests construct fails here.
#include <cxxabi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "engine/Component.hpp"
#include "engine/GameObject.hpp"
#include "engine/Scene.hpp"
#include "netcode/NetworkBehaviour.hpp"
#include "player/HudCanvas.hpp"
#include "player/PlayerRegistry.hpp"
#include "server/GameServer.hpp"
#include "server/TempDir.hpp"
#include "ui/ClientApp.hpp"

namespace tessera {
namespace {

// Compares two documentation pages with what the program really builds. The wiring page is parsed
// into a map of pieces and builders, component classes are collected from the headers with a
// regular expression, and the classes in live scenes and templates are read through run-time type
// names. One server and one client application are shared by the fixture's tests, so a test that
// instantiates a template destroys it again. The three sources meet on the bare class name without
// its namespace.
const std::filesystem::path kSource(TESSERA_SOURCE_DIR);

// A file that cannot be opened reads as an empty string and raises no error, so callers need a
// check of their own that something was found.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Backticks are stripped along with blanks and tabs, so a name set as code in the page compares
// equal to the plain class name.
std::string Trim(std::string s) {
  const auto first = s.find_first_not_of(" `\t");
  const auto last = s.find_last_not_of(" `\t");
  return first == std::string::npos ? std::string() : s.substr(first, last - first + 1);
}

// Empty parts are dropped, so the outer bars of a table row yield no cells: "| A | x; y |" split
// by a bar gives "A" and "x; y". An empty cell in the middle vanishes too, and the cells after it
// move one place left.
std::vector<std::string> Split(const std::string& s, char by) {
  std::vector<std::string> out;
  std::stringstream in(s);
  for (std::string part; std::getline(in, part, by);) {
    if (!Trim(part).empty()) out.push_back(Trim(part));
  }
  return out;
}

struct Wiring {
  std::map<std::string, std::vector<std::string>> built;  // piece -> builders
  std::set<std::string> waiting;                            // pieces nothing builds yet
};

// The two tables of the page: rows of the pieces section, then of the "Not built yet" section.
Wiring ReadWiring() {
  Wiring w;
  std::stringstream in(ReadFile(kSource / "docs" / "wiring.md"));
  enum { None, Pieces, Waiting } section = None;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) {
      // The waiting heading is tested first, so a heading that holds both phrases counts as
      // Waiting. A heading with neither phrase ends the current table.
      section = line.find("Not built yet") != std::string::npos ? Waiting
                : line.find("pieces") != std::string::npos ? Pieces
                                                           : None;
      continue;
    }
    // Skips text outside the two sections, lines that are not table rows, and separator rows. A
    // row with three hyphens anywhere in it is taken for a separator as well.
    if (section == None || line.rfind("|", 0) != 0 || line.find("---") != std::string::npos) continue;
    std::vector<std::string> cells = Split(line, '|');
    if (cells.size() < 2 || cells[0] == "piece") continue;
    if (section == Waiting) {
      w.waiting.insert(cells[0]);
    } else {
      // The second cell may name several builders parted by semicolons. If a piece has two rows,
      // the later one replaces the earlier.
      w.built[cells[0]] = Split(cells[1], ';');
    }
  }
  return w;
}

// Gives the class of the object itself, not of the reference, since typeid looks at the run-time
// type of a polymorphic object. A demangled "tessera::UIChat" becomes "UIChat". The buffer from
// __cxa_demangle is allocated with malloc, so it is released with free, after name has copied it.
std::string ClassName(const Component& c) {
  int status = 0;
  const char* mangled = typeid(c).name();
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain != nullptr ? plain : mangled;
  std::free(plain);
  const auto colon = name.rfind("::");
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

// Walks the whole tree below the object. The set absorbs classes met more than once, which also
// makes it harmless if a scene lists a child on its own.
void Collect(const GameObject& o, std::set<std::string>& out) {
  for (const auto& c : o.components()) out.insert(ClassName(*c));
  for (Transform* child : o.transform().children()) Collect(child->gameObject(), out);
}

std::set<std::string> SceneClasses(Scene& scene) {
  std::set<std::string> out;
  for (const auto& o : scene.objects()) Collect(*o, out);
  return out;
}

// Builds a throwaway instance, reads its classes and destroys it, so the shared scene does not
// fill up with copies. An unknown template gives an empty set, which the caller reports as a piece
// that is not built.
std::set<std::string> TemplateClasses(Game& game, const std::string& name) {
  Game::Scope scope(game);
  std::set<std::string> out;
  GameObject* o = game.scene().Instantiate(name);
  if (o == nullptr) return out;
  Collect(*o, out);
  game.scene().Destroy(*o);
  return out;
}

// The component classes declared in the game's folders, by a walk over their headers: a class
// whose base is Component, NetworkBehaviour or a class found so far. Also the base of each.
// The server's classes count as bases' derived classes only: their rows are optional.
std::map<std::string, std::string> DeclaredComponents(bool withServer = false) {
  std::map<std::string, std::string> baseOf;
  // Captures the class name and its first base: "class A final : public B" gives A and B. A
  // struct, a non-public base or a base written with a namespace is not captured as a component's
  // base, so headers have to follow the plain form to be checked.
  const std::regex declaration(R"(class\s+(\w+)\s*(?:final\s*)?:\s*public\s+(\w+))");
  std::vector<const char*> folders = {"world", "player", "ui", "net", "economy", "social", "data"};
  if (withServer) folders.push_back("server");
  for (const char* folder : folders) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(kSource / "src" / folder)) {
      if (entry.path().extension() != ".hpp") continue;
      const std::string text = ReadFile(entry.path());
      for (std::sregex_iterator m(text.begin(), text.end(), declaration), end; m != end; ++m) {
        baseOf[(*m)[1]] = (*m)[2];
      }
    }
  }
  std::map<std::string, std::string> components;
  // Follows the bases upwards until it meets one of the two roots: with A on B and B on Component,
  // A is found at the second step. The limit of 16 steps ends the walk if bare names from
  // different headers happen to form a circle.
  auto isComponent = [&](std::string name) {
    for (int depth = 0; depth < 16 && baseOf.contains(name); ++depth) {
      name = baseOf[name];
      if (name == "Component" || name == "NetworkBehaviour") return true;
    }
    return false;
  };
  for (const auto& [name, base] : baseOf) {
    if (isComponent(name)) components[name] = base;
  }
  return components;
}

class WiringTest : public ::testing::Test {
 protected:
  // Runs once for the whole suite. The client app is built with its login screen and is not
  // connected here, so what the tests find is what exists before anyone plays.
  static void SetUpTestSuite() {
    ServerSettings s = ServerSettings::Defaults();
    s.httpPort = 0;
    s.tcpPort = 0;
    s.enetPort = 0;
    s.databasePath = dir_->file("data/server.db");
    s.sharedSecretsFile = dir_->file("config/shared-secrets.json");
    server_ = new GameServer(s);
    server_->start();
    ClientOptions o;
    o.mapFile = kSource / "content" / "maps" / "world.tmj";
    o.loginScreen = true;
    o.preferencesFile = dir_->file("client/preferences.json");
    client_ = new ClientApp(o);
    client_->Tick(1.0 / 60.0);  // components that fill hooks do it when they start
  }
  static void TearDownTestSuite() {
    delete client_;
    delete server_;
    delete dir_;
    client_ = nullptr;
    server_ = nullptr;
    dir_ = nullptr;
  }

  static inline TempDir* dir_ = new TempDir();
  static inline GameServer* server_ = nullptr;
  static inline ClientApp* client_ = nullptr;

  // The classes a builder builds; an unknown builder reads as building nothing.
  std::set<std::string> Built(const std::string& builder) {
    // The trailing blank belongs to the prefix, so what is left after cutting it off is exactly
    // the template's name.
    static const std::string clientTemplate = "client template ", serverTemplate = "server template ";
    if (builder == "HUD") {
      std::set<std::string> out;
      for (HudCanvas* hud : client_->game().scene().FindObjectsOfType<HudCanvas>()) Collect(hud->gameObject(), out);
      return out;
    }
    if (builder == "client scene") return SceneClasses(client_->game().scene());
    if (builder == "server scene") return SceneClasses(server_->game().scene());
    if (builder.rfind(clientTemplate, 0) == 0) return TemplateClasses(client_->game(), builder.substr(clientTemplate.size()));
    if (builder.rfind(serverTemplate, 0) == 0) return TemplateClasses(server_->game(), builder.substr(serverTemplate.size()));
    return {};
  }

  // Translates a hook name from the page into a field of the client's registry. A new hook needs a
  // line here; until then its name is reported as a failure, so a typing error in the page cannot
  // pass.
  bool HookFilled(const std::string& name) {
    const PlayerRegistry& r = PlayerRegistry::of(client_->game());
    if (name == "npcDialogue") return r.npcDialogue != nullptr;
    if (name == "listPlayer") return r.listPlayer != nullptr;
    if (name == "npcServicesOf") return static_cast<bool>(r.npcServicesOf);
    if (name == "musicManager") return r.musicManager != nullptr;
    if (name == "uiSoftPopup") return r.uiSoftPopup != nullptr;
    if (name == "uiSoftPopupMini") return r.uiSoftPopupMini != nullptr;
    if (name == "textIndicator") return r.textIndicator != nullptr;
    if (name == "castAtTarget") return static_cast<bool>(r.castAtTarget);
    ADD_FAILURE() << "docs/wiring.md names an unknown hook: " << name;
    return false;
  }
};

TEST_F(WiringTest, EveryRowsBuilderBuildsItsPiece) {
  const Wiring wiring = ReadWiring();
  // Without this lower bound a missing or reshaped page would give an empty map, and the loop
  // below would pass without checking anything.
  ASSERT_GT(wiring.built.size(), 20u) << "docs/wiring.md could not be read";
  const std::map<std::string, std::string> declared = DeclaredComponents(true);
  for (const auto& [piece, builders] : wiring.built) {
    EXPECT_FALSE(builders.empty()) << piece << ": no builder named";
    for (const std::string& builder : builders) {
      // Pieces that appear during play cannot be found in an idle scene, so for them the check is
      // just that such a component class is declared.
      if (builder.rfind("while playing:", 0) == 0) {
        EXPECT_TRUE(declared.contains(piece)) << piece << ": no such component class";
      } else if (builder.rfind("hook ", 0) == 0) {
        EXPECT_TRUE(HookFilled(builder.substr(5))) << piece << ": " << builder << " is empty on the client";
      } else if (builder.rfind("base of ", 0) == 0) {
        // The row must name the direct base: a class that derives from the piece through another
        // class in between does not match.
        for (const std::string& derived : Split(builder.substr(8), ',')) {
          auto it = declared.find(derived);
          EXPECT_TRUE(it != declared.end() && it->second == piece) << piece << " is not the base of " << derived;
        }
      } else {
        EXPECT_TRUE(Built(builder).contains(piece)) << piece << " is not built by " << builder;
      }
    }
  }
}

TEST_F(WiringTest, EveryComponentClassHasARow) {
  const Wiring wiring = ReadWiring();
  for (const auto& [name, base] : DeclaredComponents()) {
    (void)base;
    EXPECT_TRUE(wiring.built.contains(name) || wiring.waiting.contains(name))
        << name << " is a component class with no row in docs/wiring.md: say what builds it";
  }
}

TEST_F(WiringTest, APieceWaitingForItsIssueIsReallyNotBuiltYet) {
  // A row that stays in the waiting table after its piece was wired hides the builder.
  std::set<std::string> everywhere = SceneClasses(client_->game().scene());
  // Looks at the two scenes as they stand after start, not inside templates, so a waiting piece
  // that is built just in a template is not noticed here.
  for (const std::string& s : SceneClasses(server_->game().scene())) everywhere.insert(s);
  for (const std::string& piece : ReadWiring().waiting) {
    EXPECT_FALSE(everywhere.contains(piece)) << piece << " is built now: move it to the pieces table";
  }
}

// A client written from the documents alone decodes a spawn by its asset id: docs/protocol.md
// names each networked template's asset id and the order of its networked components.
TEST_F(WiringTest, TheProtocolPageNamesEveryNetworkedTemplateWithItsComponentOrder) {
  const std::string doc = ReadFile(kSource / "docs" / "protocol.md");
  Game& game = client_->game();
  Game::Scope scope(game);
  std::string missing;
  for (const ObjectTemplate& t : game.scene().templates().all()) {
    // Templates without an asset id are left out, since a spawn message could not name them by it.
    if (t.assetId.empty()) continue;
    GameObject* o = game.scene().Instantiate(t.name);
    ASSERT_NE(o, nullptr) << t.name;
    std::string order;
    int index = 0;
    for (const auto& c : o->components()) {
      // The index counts networked components alone, in the order they were added: plain,
      // networked, plain, networked gives the indices 0 and 1. Components on child objects are not
      // counted.
      if (dynamic_cast<const NetworkBehaviour*>(c.get()) == nullptr) continue;
      order += (index == 0 ? "" : ", ") + std::to_string(index) + " " + ClassName(*c);
      ++index;
    }
    game.scene().Destroy(*o);
    // The row is compared as exact text, including blanks and backticks, so the page has to keep
    // this layout.
    const std::string row = "| " + t.name + " | `" + t.assetId + "` | " + order + " |";
    // Missing rows are gathered rather than failing at the first, so one run prints the full list
    // in the form the page needs.
    if (doc.find(row) == std::string::npos) missing += row + "\n";
  }
  EXPECT_TRUE(missing.empty()) << "docs/protocol.md lacks these rows:\n" << missing;
}

}  // namespace
}  // namespace tessera
