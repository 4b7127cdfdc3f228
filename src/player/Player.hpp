#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/ItemSlot.hpp"
#include "data/EquipmentSlotInfo.hpp"
#include "data/ItemVisual.hpp"
#include "data/Skill.hpp"
#include "data/ZoneFlags.hpp"
#include "player/EquipmentLayout.hpp"
#include "engine/Color.hpp"
#include "engine/GameObject.hpp"
#include "engine/KeyCode.hpp"
#include "engine/Quaternion.hpp"
#include "engine/Ref.hpp"
#include "economy/ItemMerchant.hpp"
#include "economy/ItemTrade.hpp"
#include "social/Party.hpp"
#include "economy/TradeStatus.hpp"
#include "world/Entity.hpp"
#include "world/WorldDrop.hpp"

namespace tessera {

class UsableItem;

class Animator;
class AudioSource;
class Camera;
class NetworkIdentity;
class PlayerPresentation;
class PlayerRegistry;
class PlayerSyncToOwner;
struct ObjectTemplate;

// The player character: an entity with classes, PvP status, zones, stamina and sprint, and on
// the owning client the control that turns taps into commands. The server decides; the
// client shows the replicated outcome.
class Player : public Entity {
 public:
  Player();

  static constexpr std::int32_t kMaxStamina = 500;
  static constexpr double kMaxPvpTimer = 3600.0;
  static constexpr double kPickUpGuardSeconds = 0.5;
  static constexpr double kTargetAnswerSeconds = 2.0;

  // Class-wide state of the current Game.
  static Player* localPlayer();
  static const std::vector<std::pair<std::uint32_t, Ref<Entity>>>& onlinePlayers();
  static Player* FindOnlinePlayer(std::uint32_t playerId);
  static PlayerRegistry& shared();
  static const char* ClassName(std::uint8_t classIndex);  // "Warrior" .. "Priest", "" past them

  bool isPlayer() const override { return true; }
  std::uint8_t currentClassIndex() const override { return currentClass.get(); }

  // The owner-only component on the same object, when there is one.
  PlayerSyncToOwner* syncToOwner() const;
  std::uint8_t pvpState() const;
  double lastPvpHitAttack() const;
  std::int32_t stamina() const;
  void setStamina(std::int32_t value);
  std::int32_t dailycoins() const;
  double VIPTimer() const;
  double timerRespawn() const;
  bool HasExtraSpell(int classIndex) const;

  // Zone predicates over the client copy of the flags.
  eZoneType zoneFlags() const { return _flagArea; }
  bool inPvpArea() const { return HasZone(_flagArea, eZoneType::Pvp); }
  bool inJailArea() const { return HasZone(_flagArea, eZoneType::Jail); }
  bool inBossArea() const { return HasZone(_flagArea, eZoneType::Boss); }
  bool inDungeonArea() const { return HasZone(_flagArea, eZoneType::Dungeon); }
  bool inCantSaveHereArea() const { return HasZone(_flagArea, eZoneType::CantSaveHere); }
  bool inFriendlyPvp() const { return HasZone(_flagArea, eZoneType::FriendlyPvp); }
  bool inVillageArea() const { return HasZone(_flagArea, eZoneType::Village); }
  // The server reads its own copy too: the hook that fills it runs only on clients.
  void SetZoneFlags(eZoneType flags) override {
    _flagArea = flags;
    flagArea.set(static_cast<std::int32_t>(flags));
  }

  // PvP status. Prices are 64-bit and saturate: at high PK levels 3^L leaves 32 bits.
  bool isInocent() const { return pvpLvl.get() == 0; }
  bool isPk() const { return pvpLvl.get() != 0; }
  bool InPvpTimer() const;
  double pvpTimer() const { return _pvpTimer; }
  void setPvpTimer(double seconds);
  std::int64_t PricePVP(std::int32_t levelPvp) const;
  std::int64_t PricePVPDiff(std::int32_t levelPvp) const;
  void ResetPvpTimer();
  void AddPvpTimerPK(std::int32_t pkLvl);
  void UpdatePvpTimer(double frameSeconds);

  // Other state.
  bool isVIP() const;
  float GetStaminaPct() const;
  float GetPlayerSpeed() const;
  Vector2 RespawnPosition() const;
  double allowedLogoutTime() const;
  double remainingLogoutTime() const;
  bool CanAttack(const Entity& other) const override;
  void ResetDailyCoins();
  void RecoverStamina();
  void SprintEnergy();
  void RefreshPet();

  // Server state machine predicates.
  bool EventDied() const;
  bool EventTargetDisappeared() const;
  bool EventTargetDied() const;
  bool EventMoveStart() const;
  bool EventMoveEnd() const;
  bool EventTargetTooFarToInteract() const;
  bool EventTargetTooFarToAttack() const;
  bool EventTargetInRange() const;
  bool EventLaunchSpell() const;
  bool EventTradeStarted() const;
  bool EventTradeDone() const;
  bool EventRevive();
  bool EventRespawn();

  // Casting.
  bool TryUseSkill(std::int32_t skillIndex);
  bool TryUseSpell(std::int32_t indexOffset);
  using Entity::CastCheckSelf;
  using Entity::CastCheckTarget;
  using Entity::CastSkill;
  bool CastCheckSelf(const Skill& skill) const;
  bool CastCheckTarget(const Skill& skill) const;
  bool CastSkill(const Skill& skill);
  bool CastSpell(std::int32_t skillIndex);
  void resetCooldowns();
  void resetCooldownsBasics();
  void resetCooldownsSpecial();
  std::int32_t GetSkillIndexByName(std::string_view name) const;
  // The skill at a slot of the current class (offset 0..2), or nullptr.
  const Skill* ClassSkill(std::int32_t offset) const;

  // What the player fights with, from what it wears (and its buffs): the server's stats, and on
  // the owner's client the same numbers from the replicated equipment and the owner's tracks.
  static constexpr std::int32_t kUnarmedAttack = 10;  // a fist: weaker than the practice weapon
  std::int32_t attack() const override;
  std::int32_t armor() const override;

  // The player as the skill rules' caster: its class level, its ammunition, its volleys.
  std::int32_t actualClassStat() const override;
  std::int32_t InventoryCount(const std::string& itemName) const override;
  bool InventoryRemove(const std::string& itemName, std::int32_t amount) override;
  void FireProjectile(const ProjectileShot& shot) override;

  // Control on the client.
  void SelectionHandling();
  // Movement is by tap only: keys move nothing.
  void WASDHandling();
  bool SetTargetItem(WorldDrop* item);
  // Asks the server for this target, unless the same ask still waits for its answer: the command
  // toggles, so a second tap on a monster before the first one's answer arrives (a slow link, a
  // busy machine) would take the target away again.
  void AskTarget(Entity& entity);
  void SetIndicatorViaPosition(Vector2 point);
  void SetIndicatorViaParent(Transform& parent);
  void ClearIndicatorIfNoParent();
  void DeleteIndicator();
  void ShowIndicatorAt(Vector2 cellCenter) override { SetIndicatorViaPosition(cellCenter); }
  void SendTargetIndicatorAt(Vector2 position) override { TargetSetIndicator(position); }
  // The NPC entry: chooses and opens the NPC's window (through the dialogue).
  void OpenNpcDialogue(Entity& npc);

  // Commands (client -> server).
  void CmdPlayerInit();
  void CmdSetNewDestination(Vector2 point);
  void CmdSetPosSelect(Vector2 position);
  void CmdSetTarget(Entity* entity);
  void CmdSetUntarget();
  void CmdSprint();
  void CmdUseSkill(std::int32_t skillIndex);
  void CmdUseSpell(std::int32_t indexOffset);
  void CmdItemPickup(NetworkIdentity* item);
  void CmdChestOpen(NetworkIdentity* chest);
  void CmdNpcTeleport();
  void CmdSetClass(std::uint8_t chooseClass);
  void CmdActivePvp();
  void CmdChangePvpState();
  void CmdRevive();
  void CmdRespawn();
  void CmdReceiptFromTransaction(const std::string& receipt);
  // Inventory, equipment and appearance (client -> server). The inventory rules are
  // PlayerInventory's; dropping, unlocking, colours and outfits are the game server's.
  void CmdUseInventoryItem(std::int32_t index);
  void CmdUseInventoryItemByName(const std::string& name);
  void CmdUnequip(std::int32_t equipmentIndex);
  void CmdSwapInventoryInventory(std::int32_t from, std::int32_t to);
  void CmdInventorySplit(std::int32_t from, std::int32_t to, std::int32_t number);
  void CmdInventoryMerge(std::int32_t from, std::int32_t to);
  void CmdSwapInventoryEquip(std::int32_t inventoryIndex, std::int32_t equipmentIndex);
  void CmdMergeInventoryEquip(std::int32_t inventoryIndex, std::int32_t equipmentIndex);
  void CmdMergeEquipInventory(std::int32_t equipmentIndex, std::int32_t inventoryIndex);
  void CmdTakeLootItem(std::int32_t lootIndex);
  void CmdSortInventory();
  void CmdDropItemFromInventory(std::int32_t index, std::int32_t amount);
  void CmdDropItemFromEquipment(std::int32_t equipmentIndex);
  void CmdUnlockItem(std::int32_t index);
  void CmdMsgDeleteItems();
  void CmdUpdateColor(std::uint8_t which, std::uint8_t paletteIndex);
  void CmdUpdateHue(const std::string& category, std::int32_t value);
  void CmdEquipOfBuyVisual(const std::string& name);
  // Server -> every observer: an item was used.
  void RpcUsedItem(const Item& item);
  // Server -> owner.
  void TargetSetIndicator(Vector2 indicatorPoint);
  void TargetSetIndicatorViaPosition(Vector2 pos);
  void TargetPvpTimer(double timer);
  void TargetSoftPopup(std::uint8_t red, std::uint8_t green, std::uint8_t blue, const std::string& message);
  void TargetPopupUp(std::uint8_t red, std::uint8_t green, std::uint8_t blue, const std::string& message);
  void TargetSoftPopupWithTrumpet(std::uint8_t red, std::uint8_t green, std::uint8_t blue, const std::string& message);
  void TargetLootSound();
  void TargetCoinsSound();
  void TargetTriggerRatePopup();

  // Server bodies of the commands. Those the game server owns do nothing here and are
  // virtual so that it can supply them.
  virtual void HandleCmdPlayerInit() {}
  virtual void HandleCmdSetNewDestination(Vector2) {}
  virtual void HandleCmdSetPosSelect(Vector2) {}
  virtual void HandleCmdSetTarget(Entity* entity);
  void HandleCmdSetUntarget();
  virtual void HandleCmdSprint() {}
  void HandleCmdUseSkill(std::int32_t skillIndex);
  void HandleCmdUseSpell(std::int32_t indexOffset);
  virtual void HandleCmdItemPickup(NetworkIdentity*) {}
  // A living player next to the chest opens it; anything farther is refused silently.
  void HandleCmdChestOpen(NetworkIdentity* chest);
  static constexpr float kChestReach = 1.5f;  // the neighbouring cells, diagonals included
  void HandleCmdNpcTeleport();
  virtual void HandleCmdSetClass(std::uint8_t) {}
  virtual void HandleCmdActivePvp() {}
  virtual void HandleCmdChangePvpState() {}
  virtual void HandleCmdReceiptFromTransaction(std::string) {}
  virtual void HandleCmdRevive() { cmdEvents.insert("Revive"); }
  virtual void HandleCmdRespawn() { cmdEvents.insert("Respawn"); }
  // The carried inventory rules; each change that happened goes to InventoryChanged.
  void HandleCmdUseInventoryItem(std::int32_t index);
  void HandleCmdUseInventoryItemByName(std::string name);
  void HandleCmdUnequip(std::int32_t equipmentIndex);
  void HandleCmdSwapInventoryInventory(std::int32_t from, std::int32_t to);
  void HandleCmdInventorySplit(std::int32_t from, std::int32_t to, std::int32_t number);
  void HandleCmdInventoryMerge(std::int32_t from, std::int32_t to);
  void HandleCmdSwapInventoryEquip(std::int32_t inventoryIndex, std::int32_t equipmentIndex);
  void HandleCmdMergeInventoryEquip(std::int32_t inventoryIndex, std::int32_t equipmentIndex);
  void HandleCmdMergeEquipInventory(std::int32_t equipmentIndex, std::int32_t inventoryIndex);
  void HandleCmdTakeLootItem(std::int32_t lootIndex);
  void HandleCmdSortInventory();
  virtual void HandleCmdDropItemFromInventory(std::int32_t, std::int32_t) {}
  virtual void HandleCmdDropItemFromEquipment(std::int32_t) {}
  virtual void HandleCmdUnlockItem(std::int32_t) {}
  virtual void HandleCmdMsgDeleteItems() {}
  virtual void HandleCmdUpdateColor(std::uint8_t, std::uint8_t) {}
  virtual void HandleCmdUpdateHue(std::string, std::int32_t) {}
  virtual void HandleCmdEquipOfBuyVisual(std::string) {}
  // The server keeps what changed (the game server commits it at once); nothing here.
  virtual void InventoryChanged() {}
  // The use of an item kind the game server decides (money, outfit vouchers) once the item's
  // own checks passed: whether it was used, or nothing when the kind is not the server's.
  virtual std::optional<bool> UseServerItem(const UsableItem&, int) { return std::nullopt; }
  void HandleRpcUsedItem(Item item);
  // Client bodies of the target calls.
  void HandleTargetSetIndicator(Vector2 indicatorPoint);
  void HandleTargetSetIndicatorViaPosition(Vector2 pos);
  void HandleTargetPvpTimer(double timer);
  void HandleTargetSoftPopup(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::string message);
  void HandleTargetPopupUp(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::string message);
  void HandleTargetSoftPopupWithTrumpet(std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::string message);
  void HandleTargetLootSound();
  void HandleTargetCoinsSound();
  void HandleTargetTriggerRatePopup();
  static bool RegisterRemoteCalls();

  // Popups of this client (nothing without the panel).
  void ShowSoftPopup(const std::string& message, Color color) const;
  void ShowSoftPopupMini(const std::string& message, Color color) const;

  // Client hooks of the replicated fields.
  void OnColorChanged();
  void OnCurrentClassChanged();
  void OnPvpChanged();
  void OnFlagAreaChanged(std::int32_t newFlags);

  static HookSet<Player>& PlayerHooks();

  // Replicated to every client, after the entity's fields.
 private:
  SyncLevel playerLevel_{this};

 public:
  SyncVar<std::uint8_t> patreonTier{this, 0};
  SyncVar<float> bright{this, 1.0f};
  SyncVar<std::int32_t> inventoryMerchantSize{this, 4};
  SyncVar<std::uint8_t> sprint{this, 100};
  SyncVar<bool> inSprint{this, false};
  SyncVar<std::uint32_t> partyInviteFrom{this, 0};
  SyncVar<std::uint8_t> color1Warrior{this, 0};
  SyncVar<std::uint8_t> color1Hunter{this, 0};
  SyncVar<std::uint8_t> color1Mage{this, 0};
  SyncVar<std::uint8_t> color1Priest{this, 0};
  SyncVar<std::uint8_t> color2Warrior{this, 0};
  SyncVar<std::uint8_t> color2Hunter{this, 0};
  SyncVar<std::uint8_t> color2Mage{this, 0};
  SyncVar<std::uint8_t> color2Priest{this, 0};
  SyncVar<std::uint8_t> color3Warrior{this, 0};
  SyncVar<std::uint8_t> color3Hunter{this, 0};
  SyncVar<std::uint8_t> color3Mage{this, 0};
  SyncVar<std::uint8_t> color3Priest{this, 0};
  SyncVar<std::string> nameShow{this, ""};
  SyncVar<std::uint8_t> grade{this, 0};
  SyncVar<std::uint8_t> adminLevel{this, 0};
  SyncVar<std::uint8_t> vip{this, 0};
  SyncVar<std::uint8_t> currentClass{this, 0};
  SyncVar<bool> writing{this, false};
  SyncVar<std::uint32_t> id{this, 0};
  SyncVar<std::uint8_t> pvpLvl{this, 0};
  SyncVar<double> reflect{this, -1.0};
  SyncVar<std::int32_t> flagArea{this, 0};
  SyncVar<std::uint32_t> tradeRequestFrom{this, 0};
  SyncVar<TradeStatus> tradeStatus{this, TradeStatus::Free};
  SyncVar<std::int64_t> tradeOfferGold{this, 0};
  SyncVar<std::int64_t> tradeOfferGem{this, 0};
  SyncVar<std::int64_t> coins{this, 0};
  SyncVar<std::string> guild{this, ""};
  SyncVar<std::uint32_t> guildRank{this, 0};
  SyncVar<Party> party{this, Party{}};
  SyncVar<double> nextRiskyActionTime{this, 0.0};
  SyncRef<Entity> nextTarget{this};
  // The title the character bears (the last it earned), drawn over its name for everyone.
  SyncVar<std::string> title{this, ""};

  // Collections, continuing the entity's numbering.
  SyncList<ItemSlot> equipment{this};
  SyncList<ItemVisual> visualEquipment{this};
  SyncList<ItemMerchant> inventoryMerchant{this};
  SyncDictionary<std::int32_t, double> itemCooldowns{this};
  SyncList<Skill> skills{this};
  SyncList<ItemTrade> tradeOfferItems{this};

  // Client-side state.
  eZoneType _flagArea = eZoneType::None;
  double _pvpTimer = 0.0;
  std::size_t attackerPvpCount = 0;
  std::string stateCache;
  bool playerLoadedClientSide = false;
  std::set<std::string> cmdEvents;
  Vector2 directionAnimLook{0.0f, -1.0f};
  Quaternion rotationRight = Quaternion::Euler(0.0f, 180.0f, 0.0f);
  Ref<GameObject> currentMiniPet;
  PlayerPresentation* presentation = nullptr;
  Ref<GameObject> reflectEffect;
  Ref<AudioSource> audioSource;
  std::string trumpetSound;
  std::string lootSound;
  std::string coinsSound;

  // Construction defaults; the game's content replaces the slot and outfit lists.
  float pickupRange = 4.0f;
  KeyCode pickupKey = KeyCode::F;
  std::vector<KeyCode> inventorySplitKeys{KeyCode::LeftShift, KeyCode::RightShift};
  std::vector<EquipmentSlotInfo> equipmentInfo = EquipmentLayout::Slots();
  std::vector<std::string> visualLocations{"Armor", "Pet"};
  std::string account;
  std::int32_t m_MaxFriendsNb = 32;
  std::int32_t m_MaxIgnoreNb = 100;
  float speedCache = 1.0f;
  std::int32_t partyInviteWaitSeconds = 3;
  std::int32_t useSkillWhenCloser = -1;
  std::int32_t pendingSkill = -1;
  std::int32_t countStamina = 10;
  Color nameOverlayDefaultColor = Color::white();
  Color nameOverlayGrade1 = Color::white();
  Color nameOverlayGuild = Color::white();
  Color nameOverlayOffenderColor{1.0f, 0.0f, 1.0f, 1.0f};
  Color nameOverlayMurdererColor = Color::red();
  Color nameOverlayPartyColor{0.341f, 0.965f, 0.702f, 1.0f};

  // Control (client).
  Ref<Camera> cam;
  const ObjectTemplate* indicatorPrefab = nullptr;
  Ref<GameObject> indicator;
  const ObjectTemplate* indicatorEnemyPrefab = nullptr;
  Ref<GameObject> indicatorEnemy;
  double lastPickUp = 0.0;
  DropHandle targetItem;
  Ref<Entity> targetAsked;
  double targetAskedAt = 0.0;

 protected:
  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void OnStartClient() override;
  void OnStartLocalPlayer() override;
  void UpdateClient() override;
  std::string UpdateServer() override { return "IDLE"; }
  void RunHooks(std::string_view prefix) override;

 private:
  void PlaySound(const std::string& clip);
  void ConnectHooks();
  void CheckAttackersList();
  void UpdateEnemyIndicator();
  void AfterStateChange();
  std::vector<Entity*> LivingEntitiesUnderPointer(Vector2 worldPoint) const;
  Vector2 PointerWorldPoint() const;
  void OpenPlayerList(const std::vector<Player*>& players);
  GameObject* IndicatorMarker();  // made from indicatorPrefab on first use; nullptr without one
  void UpdateAnimation();
  std::uint8_t classIndexClamped() const;
  bool onlinePlayerRegistered_ = false;
  std::uint32_t registeredId_ = 0;
};

}  // namespace tessera
