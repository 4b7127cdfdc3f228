// The item windows and the look windows on the smallest screen the game supports and on a large
// one: every window inside the screen, and none covering another.
#include "player/WindowRoom.hpp"

#include "ShellFixture.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/UIScale.hpp"
#include "player/InventoryWindows.hpp"
#include "player/UIEquipment.hpp"
#include "player/UIInventory.hpp"
#include "ui/UIBuyOutfit.hpp"
#include "ui/UICharacterPreview.hpp"
#include "ui/UIOutfit.hpp"
#include "ui/UIOutfitColor.hpp"

namespace tessera::test {
namespace {

// Holds the item windows and the look windows together, so a test can open them in some order and
// then check the whole set with ExpectRoom.
class WindowRoomTest : public ShellFixture {
 protected:
  // The tests call this first: the pointers below are null until then. The screen size is set
  // before the windows are created, and one frame runs so that they are in place before the first
  // check.
  void Build(Vector2 screen) {
    UIScale::of(game()).screen = screen;
    EnterWorld();
    items = &InventoryWindows::Create(scene());
    looks = &UIOutfitColor::Create(scene());
    Frames(1);
  }
  // ExpectRoom sees just what is listed here, so a new window has to be added to be checked.
  std::vector<GameObject*> windows() {
    return {&items->inventory->gameObject(), &items->equipment->gameObject(), looks->window.get(),
            looks->outfits->window.get(),     looks->hats->window.get(),         looks->weapons->window.get(),
            looks->buyOutfit->window.get(),   looks->characterPreview->window.get()};
  }
  // Every open window is inside the screen and no two open windows overlap.
  void ExpectRoom(const std::string& moment) {
    const Vector2 screen = UIScale::of(game()).screen;
    const std::vector<GameObject*> all = windows();
    for (GameObject* w : all) {
      // A closed window may lie anywhere, so it is skipped.
      if (!w->activeInHierarchy()) continue;
      const Rect r = UIScale::of(game()).DrawnRect(*w->GetComponent<RectTransform>());
      EXPECT_TRUE(r.x >= 0.0f && r.y >= 0.0f && r.xMax() <= screen.x && r.yMax() <= screen.y)
          << moment << ": " << w->name() << " leaves the screen";
      for (GameObject* o : all) {
        if (o == w) continue;
        // Two open windows are compared in both directions. The other window may be closed here,
        // and Covers has to answer false for it too.
        EXPECT_FALSE(WindowRoom::Covers(*w, *o)) << moment << ": " << w->name() << " covers " << o->name();
      }
    }
  }
  bool open(GameObject* w) { return w->activeInHierarchy(); }

  InventoryWindows* items = nullptr;
  UIOutfitColor* looks = nullptr;
};

// At 720 by 480 the inventory and the equipment fit beside each other, but not together with the
// look windows. Each step opens something, lets a frame settle who gives way and then checks the
// room.
TEST_F(WindowRoomTest, OnTheSmallestScreenTheWindowOpenedLastStaysAndTheOthersFamilyGivesWay) {
  Build({720.0f, 480.0f});
  items->inventory->Show(true);
  items->equipment->Toggle();
  Frames(1);
  ExpectRoom("items");
  ASSERT_TRUE(open(&items->inventory->gameObject()) && open(&items->equipment->gameObject()));

  looks->Toggle();
  Frames(1);
  EXPECT_TRUE(looks->isOpen());
  EXPECT_FALSE(items->inventory->isOpen()) << "covered by the colours";
  ExpectRoom("colours");

  // The list is opened before the colours are closed, and both happen ahead of the frame, so the
  // check sees the end state and not the change between.
  looks->outfits->Open();
  looks->window->SetActive(false);
  Frames(1);
  ExpectRoom("outfit list");
  looks->outfits->Close();
  looks->characterPreview->Open();
  Frames(1);
  ExpectRoom("preview");

  items->inventory->Show(true);
  Frames(1);
  EXPECT_TRUE(items->inventory->isOpen());
  // The order of opening decides, not the kind of window: earlier the inventory had to yield to
  // the colours, and now it pushes the preview out.
  EXPECT_FALSE(open(looks->characterPreview->window.get())) << "the newcomer stays, the preview gives way";
  ExpectRoom("inventory again");
}

// The counterpart to the small screen: the same three windows are opened with no frame in between,
// and none may close another when there is room for all.
TEST_F(WindowRoomTest, OnALargeScreenTheColoursAndTheItemWindowsStandSideBySide) {
  Build({1920.0f, 1080.0f});
  items->inventory->Show(true);
  items->equipment->Toggle();
  looks->Toggle();
  Frames(1);
  EXPECT_TRUE(items->inventory->isOpen() && items->equipment->isOpen() && looks->isOpen());
  ExpectRoom("all three");
}

}  // namespace
}  // namespace tessera::test
