// Every species that lives on the bundled map has a picture of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "frontend/ArtGenerator.hpp"
#include "ui/EntityArt.hpp"

namespace tessera {
namespace {

TEST(MonsterArt, EachSpeciesOfTheWorldIsDrawnAsItself) {
  std::ifstream in(std::filesystem::path(TESSERA_SOURCE_DIR) / "content" / "maps" / "world.tmj");
  const nlohmann::json map = nlohmann::json::parse(in);
  std::map<std::string, std::string> spriteOf;  // species -> sprite
  for (const auto& layer : map["layers"]) {
    if (!layer.contains("objects")) continue;
    for (const auto& o : layer["objects"]) {
      const std::string type = o.value("type", o.value("class", ""));
      if (type != "MonsterSpawn" && type != "BossSpawn") continue;
      std::string name = o.value("name", "");
      // A boss is named for the world ("The Lich"); its template is its species.
      for (const auto& p : o.value("properties", nlohmann::json::array())) {
        if (type == "BossSpawn" && p.value("name", "") == "monster") name = p.value("value", name);
      }
      spriteOf[name.substr(0, name.find(' '))] = EntityArt::MonsterSprite(name);
    }
  }
  ASSERT_GE(spriteOf.size(), 8u);
  std::set<std::string> sprites;
  for (const auto& [species, sprite] : spriteOf) {
    EXPECT_TRUE(ArtGenerator::Generate(sprite).has_value()) << species << " -> " << sprite << " is not drawn";
    sprites.insert(sprite);
  }
  EXPECT_EQ(sprites.size(), spriteOf.size()) << "two species share a picture";
}

}  // namespace
}  // namespace tessera
