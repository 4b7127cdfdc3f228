/*
 * Plays a fixed script against the item and look windows, one step at a time. Update hands control
 * to Play or Recheck, where the case for step_ first waits until the effect of the previous step
 * shows, then acts through PlayInput and calls Next. A case returns false to be called again and
 * true to end the run. No case runs while a notice is up or input is still being played, and a
 * step that waits too long ends the run through Fail. Moment saves the evidence along the way.
 */
#include "frontend/InventoryPlayTest.hpp"

#include <SDL.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "data/ScriptableItem.hpp"
#include "data/VisualEquipmentItem.hpp"
#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "engine/Slider.hpp"
#include "engine/SpriteRenderer.hpp"
#include "engine/StableHash.hpp"
#include "engine/Text.hpp"
#include "frontend/FrontendApp.hpp"
#include "frontend/PlayInput.hpp"
#include "player/ColorPalettes.hpp"
#include "player/EquipmentLayout.hpp"
#include "player/InventoryWindows.hpp"
#include "player/Player.hpp"
#include "player/PlayerSyncToOwner.hpp"
#include "player/UIEquipment.hpp"
#include "player/UIInventory.hpp"
#include "player/UIInventoryPopup.hpp"
#include "player/UIInventoryPopupSplit.hpp"
#include "player/UIPotionSlot.hpp"
#include "ui/ClientApp.hpp"
#include "ui/UIBuyOutfit.hpp"
#include "ui/UICharacterPreview.hpp"
#include "ui/UIOutfit.hpp"
#include "ui/UIOutfitColor.hpp"
#include "ui/UIPopupNew.hpp"

namespace tessera {

namespace {

// Seconds allowed for one step, as Next sets stepTime_ back to 0. Time spent outside the world or
// behind a notice counts too.
constexpr double kStepLimit = 30.0;

std::string nameOf(std::int32_t hash) {
  const ScriptableItem* data = ScriptableItem::Find(hash);
  return data != nullptr ? data->name() : "";
}

// A negative amount accepts any stack of the item; otherwise the stack must match exactly, which
// is how the split is recognised. Gives the first match, or -1.
int slotOf(const Player& p, const char* name, std::int32_t amount = -1) {
  for (std::size_t i = 0; i < p.inventory.size(); ++i) {
    const ItemSlot& s = p.inventory[i];
    if (s.amount > 0 && s.item.hash == GetStableHashCode(name) && (amount < 0 || s.amount == amount)) return static_cast<int>(i);
  }
  return -1;
}

// Sums over all stacks, so a split does not change the answer: stacks of 3 and 7 give 10.
std::int32_t held(const Player& p, const char* name) {
  std::int32_t n = 0;
  for (const ItemSlot& s : p.inventory) n += s.amount > 0 && s.item.hash == GetStableHashCode(name) ? s.amount : 0;
  return n;
}

// Looks at the visible outfit pieces, not at the equipment slots.
bool wears(const Player& p, const char* name) {
  for (const ItemVisual& v : p.visualEquipment)
    if (v.item.hash == GetStableHashCode(name)) return true;
  return false;
}

// Searches direct children only. Null in gives null out, and Click accepts null, so lookups can be
// nested without checks.
GameObject* child(GameObject* parent, const std::string& name) {
  if (parent == nullptr) return nullptr;
  for (Transform* c : parent->transform().children()) {
    if (c->gameObject().name() == name) return &c->gameObject();
  }
  return nullptr;
}

// The second colour is stored per class. The index is capped at 3, so any higher class value reads
// the priest's colour.
std::uint8_t colour2(const Player& p) {
  const SyncVar<std::uint8_t>* table[4] = {&p.color2Warrior, &p.color2Hunter, &p.color2Mage, &p.color2Priest};
  return table[std::min<int>(p.currentClass.get(), 3)]->get();
}

}  // namespace

InventoryPlayTest::InventoryPlayTest(ClientApp& client, FrontendApp& app, std::filesystem::path artefacts,
                                     Transcript transcript, bool recheck)
    : client_(client), app_(app), artefacts_(std::move(artefacts)), transcript_(std::move(transcript)), recheck_(recheck),
      input_(std::make_unique<PlayInput>(app)) {
  std::filesystem::create_directories(artefacts_);
}

InventoryPlayTest::~InventoryPlayTest() = default;

void InventoryPlayTest::BeginFrame() { input_->BeginFrame(); }

// Restarting stepTime_ here makes the next step's waits and its time limit count from this action.
void InventoryPlayTest::Next(const std::string& said) {
  if (transcript_) transcript_(said);
  ++step_;
  stepTime_ = 0.0;
}

// Ends the run as well: succeeded() needs done_ together with an empty failure_.
void InventoryPlayTest::Fail(const std::string& why) {
  failure_ = why;
  done_ = true;
}

// Returns true as long as a notice is showing, also when input is busy and OK cannot be pressed
// yet, so Update holds the script back until it is gone.
bool InventoryPlayTest::CloseNotice() {
  for (UIPopupNew* notice : client_.game().scene().FindObjectsOfType<UIPopupNew>()) {
    GameObject* panel = notice->panel.get();
    if (panel == nullptr || !panel->activeInHierarchy()) continue;
    // Pressed in the frame it appears: the press is the notice's alone, never a tap on the world.
    if (Button* ok = panel->GetComponentInChildren<Button>(); ok != nullptr && input_->idle()) {
      input_->ClickWidget(ok->gameObject());
    }
    return true;
  }
  return false;
}

bool InventoryPlayTest::Click(GameObject* widget) { return widget != nullptr && input_->ClickWidget(*widget); }

void InventoryPlayTest::Moment(const std::string& name) {
  char prefix[8];
  // The running number keeps the files in the order they were taken, and the picture and its note
  // share it: 01_card.png and 01_card.json.
  std::snprintf(prefix, sizeof prefix, "%02d_", ++moments_);
  const std::filesystem::path shot = artefacts_ / (prefix + name + ".png");
  app_.RequestScreenshot(shot);
  nlohmann::json note;
  note["moment"] = name;
  note["screenshot"] = shot.string();
  if (const Player* p = client_.localPlayer()) {
    note["class"] = p->currentClass.get();
    note["attack"] = p->attack();
    note["coins"] = p->coins.get();
    note["colour2"] = colour2(*p);
    note["position"] = {p->position2D().x, p->position2D().y};
    nlohmann::json inventory = nlohmann::json::array();
    // Empty slots are written with a blank name instead of being left out, so the position in the
    // array is the slot's index.
    for (const ItemSlot& s : p->inventory) inventory.push_back({{"item", s.amount > 0 ? nameOf(s.item.hash) : ""}, {"amount", s.amount}});
    note["inventory"] = inventory;
    nlohmann::json equipment = nlohmann::json::array();
    for (const ItemSlot& s : p->equipment) equipment.push_back(s.amount > 0 ? nameOf(s.item.hash) : "");
    note["equipment"] = equipment;
    nlohmann::json worn = nlohmann::json::array();
    for (const ItemVisual& v : p->visualEquipment) worn.push_back(nameOf(v.item.hash));
    note["worn"] = worn;
    for (SpriteRenderer* r : client_.game().scene().FindObjectsOfType<SpriteRenderer>()) {
      // Other players have weapons in the scene too; the parent check picks the sprite that
      // belongs to this one.
      if (r->gameObject().name() == "LookWeapon" && r->gameObject().GetComponentInParent<Player>() == p) note["weaponDrawn"] = r->sprite;
    }
  }
  std::ofstream(artefacts_ / (std::string(prefix) + name + ".json")) << note.dump(2);
}

void InventoryPlayTest::Update(double seconds) {
  if (done_) return;
  Game::Scope scope(client_.game());
  stepTime_ += seconds;
  if (stepTime_ > kStepLimit) return Fail("step " + std::to_string(step_) + " did not finish in time");
  // The order matters: CloseNotice comes before the idle check so that a notice is noticed even
  // while input is being played.
  if (!client_.inWorld() || CloseNotice() || !input_->idle()) return;
  if (recheck_ ? Recheck() : Play()) done_ = true;
}

bool InventoryPlayTest::Recheck() {
  InventoryWindows* w = client_.game().scene().FindObjectsOfType<InventoryWindows>().front();
  switch (step_) {
    case 0:
      if (stepTime_ < 1.0) return false;
      input_->PressKey(SDLK_i);
      input_->PressKey(SDLK_e);
      Next("opened the inventory and the equipment with I and E");
      return false;
    case 1:
      if (!w->inventory->isOpen() || !w->equipment->isOpen() || stepTime_ < 1.0) return false;
      Moment("after_restart");
      Next("what the server kept, after its restart");
      return true;
    default:
      return true;
  }
}

// Each case tests the outcome of the one before it, so cases cannot be reordered on their own.
// Results are read from the player's replicated state or from the windows, not assumed from the
// click.
bool InventoryPlayTest::Play() {
  Player* p = client_.localPlayer();
  InventoryWindows* w = client_.game().scene().FindObjectsOfType<InventoryWindows>().front();
  UIOutfitColor* look = client_.game().scene().FindObjectsOfType<UIOutfitColor>().front();
  if (p == nullptr || w == nullptr || look == nullptr) {
    Fail("no item windows were built");
    return true;
  }
  const int weaponSlot = EquipmentLayout::SlotOf("Sword", 0);
  switch (step_) {
    case 0:
      if (stepTime_ < 1.0) return false;
      input_->PressKey(SDLK_i);
      Next("pressed I");
      return false;
    case 1: {
      if (!w->inventory->isOpen()) return false;
      const int sword = slotOf(*p, "Sword1");
      // Fail returns nothing; the comma makes the whole expression true, which ends the run in the
      // same statement.
      if (sword < 0) return Fail("no sword in the starter kit"), true;
      Click(&w->inventory->view(sword).button->gameObject());
      Next("clicked the sword");
      return false;
    }
    case 2:
      if (!w->popup->isOpen()) return false;
      // Recorded before the press, so the note still holds the state without the sword on.
      Moment("card");
      Click(&w->popup->equipButton->gameObject());
      Next("pressed Equip on its card");
      return false;
    case 3:
      if (p->equipment[static_cast<std::size_t>(weaponSlot)].item.hash != GetStableHashCode("Sword1")) return false;
      input_->PressKey(SDLK_e);
      Next("the server put the sword on; pressed E");
      return false;
    case 4: {
      if (!w->equipment->isOpen() || stepTime_ < 0.5) return false;
      Moment("equipped");
      const int potions = slotOf(*p, "Potion1");
      if (potions < 0) return Fail("no potions"), true;
      // Remembers the stack's size for the check after the split. A stack of 10 must turn into one
      // of 3 and one of 7.
      mark_ = p->inventory[static_cast<std::size_t>(potions)].amount;
      // Shift has to surround the click, since the held key is what makes it open the amount
      // chooser.
      input_->KeyDown(SDLK_LSHIFT);
      Click(&w->inventory->view(potions).button->gameObject());
      input_->KeyUp(SDLK_LSHIFT);
      Next("Shift-clicked the potions");
      return false;
    }
    case 5: {
      if (!w->chooser->isOpen()) return false;
      GameObject* more = child(&w->chooser->gameObject(), "More");
      // Two presses reach the 3 that the split check expects, so the chooser has to start at 1.
      Click(more);
      Click(more);
      Next("chose 3 with More");
      return false;
    }
    case 6:
      if (stepTime_ < 0.3) return false;
      Moment("chooser");
      Click(&w->chooser->confirm->gameObject());
      Next("confirmed the split");
      return false;
    case 7:
      // Both parts must be there: the new stack alone would not show that the old one shrank.
      if (slotOf(*p, "Potion1", 3) < 0 || slotOf(*p, "Potion1", mark_ - 3) < 0) return false;
      input_->PressKey(SDLK_c);
      Next("the stack was split; pressed C");
      return false;
    case 8:
      if (!look->isOpen()) return false;
      Click(child(look->window.get(), "Tab2"));
      Next("chose the armour colour");
      return false;
    case 9:
      // Waits for the second tab's palette and for at least four buttons, as index 3 is pressed
      // next.
      if (look->selected() != 2 || look->shownButtons() <= 3) return false;
      Click(&look->paletteButton(3).gameObject());
      Next("pressed the fourth colour");
      return false;
    case 10:
      // Palette indices start at 0, so the fourth button gives colour 3.
      if (colour2(*p) != 3 || stepTime_ < 0.3) return false;
      Moment("colour");
      Click(child(look->window.get(), "Outfits"));
      Next("opened the outfits");
      return false;
    case 11: {
      if (!look->outfits->isOpen() || look->outfits->pieces().empty()) return false;
      const auto& pieces = look->outfits->pieces();
      // The index in pieces is also the index of the list entry, and only the first ten are tried.
      // If the outfit is not among them nothing is pressed, and the next step runs into the time
      // limit.
      for (std::size_t i = 0; i < pieces.size() && i < 10; ++i) {
        if (pieces[i]->name() == "Warrior2") Click(&look->outfits->entry(static_cast<int>(i)).action->gameObject());
      }
      Next("pressed Wear on the other Warrior outfit");
      return false;
    }
    case 12: {
      if (!wears(*p, "Warrior2") || stepTime_ < 0.3) return false;
      Moment("outfits");
      const auto& pieces = look->outfits->pieces();
      for (std::size_t i = 0; i < pieces.size() && i < 10; ++i) {
        if (pieces[i]->name() == "WarriorRobe") Click(&look->outfits->entry(static_cast<int>(i)).action->gameObject());
      }
      Next("pressed Buy on the festival outfit");
      return false;
    }
    case 13:
      // The purchase is never completed: the window is recorded and left with Back, which should
      // bring the outfit list up again for the next step.
      if (!look->buyOutfit->isOpen() || stepTime_ < 0.3) return false;
      Moment("buy_short");
      Click(child(look->buyOutfit->window.get(), "Back"));
      Next("too few diamonds: went back");
      return false;
    case 14:
      if (!look->outfits->isOpen()) return false;
      Click(child(look->outfits->window.get(), "Close"));
      input_->PressKey(SDLK_c);
      Next("closed the outfits and pressed C");
      return false;
    case 15:
      if (!look->isOpen()) return false;
      Click(child(look->window.get(), "Character"));
      Next("opened the character preview");
      return false;
    case 16: {
      if (!look->characterPreview->isOpen() || stepTime_ < 0.3) return false;
      // screenRect counts y from the bottom and ClickScreen from the top. In a window 720 pixels
      // high, a slider at y 100 with height 20 has its middle at 720 - 110 = 610.
      const Rect r = look->characterPreview->sliders[1]->GetComponent<RectTransform>()->screenRect();
      input_->ClickScreen({r.x + r.width * 0.95f, static_cast<float>(app_.window().pixelHeight()) - (r.y + r.height * 0.5f)});
      Next("pressed near the end of the armour slider");
      return false;
    }
    case 17:
      // The press at 95% of the width must have selected the last palette index, which is the size
      // less one.
      if (colour2(*p) != ColorPalettes::paletteColor1().size() - 1) return false;
      Click(&look->characterPreview->femaleButton->gameObject());
      Next("the server chose the palette's last colour; pressed Female");
      return false;
    case 18:
      // Changing the gender must swap the body and leave the chosen outfit on, so both pieces are
      // checked.
      if (!wears(*p, "HeadBody2") || !wears(*p, "Warrior2") || stepTime_ < 0.5) return false;
      Moment("preview");
      Click(child(look->characterPreview->window.get(), "Close"));
      Next("closed the preview");
      return false;
    case 19: {
      if (look->characterPreview->isOpen() || stepTime_ < 0.3) return false;
      // mark_ holds the mana before the cast; the next step waits for it to fall and then reuses
      // mark_ for the potion count.
      mark_ = p->mana();
      Button* spell = nullptr;
      for (Button* b : client_.game().scene().FindObjectsOfType<Button>()) {
        if (b->gameObject().name() == "Spell" && b->gameObject().activeInHierarchy()) spell = b;
      }
      if (spell == nullptr) return Fail("no spell button"), true;
      Click(&spell->gameObject());
      Next("pressed the spell button");
      return false;
    }
    case 20:
      if (p->mana() >= mark_) return false;
      // Counted before the quick slot is pressed, so the next step can ask for exactly one less.
      mark_ = held(*p, "PotionMana1");
      Moment("spell_cast");
      Click(&w->manaPotion->button->gameObject());
      Next("the spell took mana; pressed the mana quick slot");
      return false;
    case 21:
      if (held(*p, "PotionMana1") != mark_ - 1 || stepTime_ < 0.3) return false;
      Moment("quick_potion");
      // The key toggles the window, so it is pressed only when the inventory is closed.
      if (!w->inventory->isOpen()) input_->PressKey(SDLK_i);
      Next("one mana potion drunk from the quick slot");
      return false;
    case 22: {
      if (!w->inventory->isOpen() || stepTime_ < 0.3) return false;
      const int mana = slotOf(*p, "PotionMana1");
      if (mana < 0) return Fail("no mana potions"), true;
      const Rect r = w->inventory->view(mana).button->GetComponent<RectTransform>()->screenRect();
      const float h = static_cast<float>(app_.window().pixelHeight());
      // Onto the world above the village, clear of every window.
      const float width = static_cast<float>(app_.window().pixelWidth());
      // From the middle of the slot, with y flipped, to 45% across and 18% down the window: (576,
      // 129.6) at 1280x720.
      input_->Drag({r.x + r.width * 0.5f, h - (r.y + r.height * 0.5f)}, {width * 0.45f, h * 0.18f});
      Next("dragged the mana potions out of the inventory");
      return false;
    }
    case 23:
      // Counts every stack, so the one dragged out must have been the last.
      if (held(*p, "PotionMana1") != 0 || stepTime_ < 0.5) return false;
      Moment("dropped");
      Next("the server dropped them on the ground");
      return true;
    default:
      return true;
  }
}

}  // namespace tessera
