/*
 * Builds the market's windows and buttons, wires them to each other and to the NPC windows, and
 * decides each frame which buttons show. Build takes the popup and the amount chooser from the
 * item windows it finds in the scene, so those have to exist first. ServicesInReach gathers what
 * the NPCs near the local player offer. Update sets the buttons by that answer, while the merchant
 * panel and the stall place button ask again at the moment of use.
 */
#include "ui/MarketCanvas.hpp"

#include "engine/Button.hpp"
#include "engine/GameObject.hpp"
#include "engine/RectTransform.hpp"
#include "engine/Scene.hpp"
#include "player/HudNpcWindows.hpp"
#include "player/InventoryWindows.hpp"
#include "player/Player.hpp"
#include "player/NpcServices.hpp"
#include "player/PlayerRegistry.hpp"
#include "world/Entity.hpp"
#include "ui/UIAnchor.hpp"
#include "ui/UIAuctionHouseBuy.hpp"
#include "ui/UIAuctionHouseSell.hpp"
#include "ui/UIBank.hpp"
#include "ui/UIDelivery.hpp"
#include "ui/UIMerchant.hpp"
#include "ui/UIMerchantPlace.hpp"
#include "ui/UISkin.hpp"
#include "economy/MarketCalls.hpp"
#include "player/UIInventoryPopupSplit.hpp"

namespace tessera {

MarketCanvas& MarketCanvas::Build(Scene& scene, HudNpcWindows& npcWindows) {
  MarketCanvas& market = scene.CreateObject("MarketCanvas").AddComponent<MarketCanvas>();
  InventoryWindows* items = nullptr;
  // The last one found is used. With none, popup and chooser stay null, the bank senders are not
  // set, and the windows below are created with null pointers.
  for (InventoryWindows* w : scene.FindObjectsOfType<InventoryWindows>()) items = w;
  UIInventoryPopup* popup = items != nullptr ? items->popup.get() : nullptr;
  UIInventoryPopupSplit* chooser = items != nullptr ? items->chooser.get() : nullptr;
  if (chooser != nullptr) {
    // The chooser is shared, so each mode has its own sender: the same slot and amount become a
    // deposit here and a withdrawal in the next one.
    chooser->senders[UIInventoryPopupSplit::Mode::BankDeposit] = [](Player& p, std::int32_t slot, std::int32_t amount) {
      MarketCalls::CmdInventoryToBank(p, slot, amount);
    };
    chooser->senders[UIInventoryPopupSplit::Mode::BankWithdrawal] = [](Player& p, std::int32_t slot,
                                                                       std::int32_t amount) {
      MarketCalls::CmdBankToInventory(p, slot, amount);
    };
  }
  UIBank& bank = UIBank::Create(scene, popup, chooser);
  UIDelivery& delivery = UIDelivery::Create(scene, popup);
  UIAuctionHouseBuy& buy = UIAuctionHouseBuy::Create(scene);
  UIAuctionHouseSell& sell = UIAuctionHouseSell::Create(scene);
  // Only the buy window gets an opener below; the sell window is linked to it here.
  buy.sell = Ref<UIAuctionHouseSell>(&sell);
  market.bank = Ref<UIBank>(&bank);
  market.delivery = Ref<UIDelivery>(&delivery);
  market.notice = Ref<UIDeliveryNotice>(&UIDeliveryNotice::Create(scene));
  market.merchant = Ref<UIMerchant>(&UIMerchant::Create(scene, chooser));
  // Evaluated on each call, so the answer follows the player's position instead of staying as it
  // was at build time.
  market.merchant->bankInReach = [&market] { return market.ServicesInReach().bank; };
  market.auctionBuy = Ref<UIAuctionHouseBuy>(&buy);
  market.auctionSell = Ref<UIAuctionHouseSell>(&sell);
  UIMerchantPlace& place = UIMerchantPlace::Create(scene);
  market.place = Ref<UIMerchantPlace>(&place);
  HudNpcWindows* windows = &npcWindows;
  // The place is read when the opener runs, not now, because it depends on the NPC being dealt
  // with then.
  npcWindows.SetOpener("merchantPlace", [&place, windows] { place.Open(windows->merchantPlace()); });
  npcWindows.SetOpener("bank", [&bank] { bank.Open(); });
  npcWindows.SetOpener("delivery", [&delivery] { delivery.Open(); });
  npcWindows.SetOpener("auctionhouse", [&buy] { buy.Open(); });

  // Beside the social buttons at the right edge, below them.
  const UISkin& skin = UISkin::of(scene.game());
  GameObject& row = scene.CreateObject("MarketButtons");
  auto& rt = row.AddComponent<RectTransform>();
  rt.size = {92, UISkin::kButtonHeight};
  UIAnchor& anchor = row.AddComponent<UIAnchor>();
  anchor.pivot = {1.0f, 1.0f};
  // Counted down from the top: a margin of 8, four buttons with the three gaps of 6 between them,
  // and one more gap, which makes 32 plus four button heights.
  anchor.offset = {-8.0f, -8.0f - 4 * UISkin::kButtonHeight - 3 * 6.0f - 6.0f};
  Button& stall = skin.TextButton(scene, row.transform(), "OpenStall", {0, 0, 92, UISkin::kButtonHeight}, "Stall");
  stall.onClick.AddListener([&market] { market.OpenOwnStall(); });
  market.stallButton = Ref<Button>(&stall);
  market.buttons = Ref<GameObject>(&row);
  // The service buttons have a column of their own at the top, left of the social buttons and
  // clear of the status strip under them, there only while an NPC serves close by.
  GameObject& services = scene.CreateObject("MarketServices");
  auto& srt = services.AddComponent<RectTransform>();
  srt.size = {92, 3 * UISkin::kButtonHeight + 2 * 6.0f};
  UIAnchor& sanchor = services.AddComponent<UIAnchor>();
  sanchor.pivot = {1.0f, 1.0f};
  // One column width and a gap of 8 further left than the Stall button: -8 - 92 - 8 = -108.
  sanchor.offset = {anchor.offset.x - 92.0f - 8.0f, -8.0f};
  market.services = Ref<GameObject>(&services);
  services.SetActive(false);
  auto service = [&](const char* name, const char* label, int row, std::function<void()> open) {
    // Rows count from the top but y grows upward, so row 0 lies two steps of button and gap above
    // the bottom and row 2 lies at 0.
    Button& b = skin.TextButton(scene, services.transform(), name,
                                {0, (2 - row) * (UISkin::kButtonHeight + 6.0f), 92, UISkin::kButtonHeight}, label,
                                skin.colors().buttonConfirm);
    b.onClick.AddListener(std::move(open));
    b.gameObject().SetActive(false);
    return Ref<Button>(&b);
  };
  market.bankButton = service("OpenBank", "Bank", 0, [&bank] { bank.Open(); });
  market.deliveryButton = service("OpenDelivery", "Mail", 1, [&delivery] { delivery.Open(); });
  market.auctionButton = service("OpenAuction", "Auction", 2, [&buy] { buy.Open(); });
  // A stall NPC serves nothing else: its button takes the bank's place in the row.
  market.placeButton = service("OpenPlace", "Stall place", 0, [&market, &place] { place.Open(market.ServicesInReach().place); });
  // Stays hidden until Update finds a local player.
  row.SetActive(false);
  return market;
}

void MarketCanvas::OpenOwnStall() {
  // Straight to the own stall, without the inspect window; a second press closes it again.
  if (UIMerchant* m = merchant.get()) m->ToggleOwn();
}

// Adds up the offers of all NPCs in reach: a banker and a mail NPC standing together give both
// bank and delivery. Without a local player or a lookup the result offers nothing and its place
// stays -1.
MarketCanvas::Nearby MarketCanvas::ServicesInReach() const {
  Nearby n;
  Player* me = Player::localPlayer();
  const auto& lookup = PlayerRegistry::of(game()).npcServicesOf;
  if (me == nullptr || !lookup) return n;
  for (Entity* e : scene().FindObjectsOfType<Entity>()) {
    // An NPC at exactly kServiceReach still counts.
    if (!e->isNpc() || Vector2::Distance(e->position2D(), me->position2D()) > kServiceReach) continue;
    if (const NpcServices* s = lookup(*e)) {
      n.bank = n.bank || s->bank;
      n.delivery = n.delivery || s->delivery;
      n.auction = n.auction || s->auctionhouse;
      // Unlike the flags, the place is overwritten, so with several stall NPCs in reach the last
      // one found decides.
      if (s->merchantPlace) n.place = *s->merchantPlace;
    }
  }
  return n;
}

void MarketCanvas::Update() {
  const bool inWorld = Player::localPlayer() != nullptr;
  if (GameObject* b = buttons.get()) b->SetActive(inWorld);
  // Leaves before the scan, and hides the service column so that it does not outlast the player's
  // stay in the world.
  if (!inWorld) {
    if (GameObject* s = services.get()) s->SetActive(false);
    return;
  }
  const Nearby n = ServicesInReach();
  // The column shows as soon as one service is there. Place 0 is a valid place, hence the test
  // against 0 and not for a nonzero value.
  if (GameObject* s = services.get()) s->SetActive(n.bank || n.delivery || n.auction || n.place >= 0);
  if (Button* b = bankButton.get()) b->gameObject().SetActive(n.bank);
  if (Button* b = deliveryButton.get()) b->gameObject().SetActive(n.delivery);
  if (Button* b = auctionButton.get()) b->gameObject().SetActive(n.auction);
  // Shares row 0 with the bank button, so it gives way while a bank is in reach; otherwise the two
  // would overlap.
  if (Button* b = placeButton.get()) b->gameObject().SetActive(n.place >= 0 && !n.bank);
}

}  // namespace tessera
