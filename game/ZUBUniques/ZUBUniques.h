#pragma once
// The game's app profile: the one ZUBUniquesBridge of the block puzzle. It answers the SDK's
// questions (ad units, switches, event parameters, keywords, banner positions, the ad gate),
// keeps the record of play counters that feeds the game's events, and is told by the game at
// the start and at the first game over of every game.
//
// Registered only through ZUBUniquesBridge::Init (the lifecycle, or a test fixture); Shared()
// is nullptr until then. The record is saved only when the app loses focus.
//
// Sources by concern:
//   ZUBUniques.cpp            hooks with fixed answers, sessions, focus, the parameter map
//   ZUBUniquesRecord.cpp      the record, its JSON form, loading and saving
//   ZUBUniquesMilestones.cpp  NewGameStarted and GameWon with their events
//   ZUBUniquesAds.cpp         unit lists and maps, skeleton, keywords, ad gate, interstitials
//   ZUBUniquesMisc.cpp        the test tags (SetZUBTestTag)
//   TestTagCatalogue.h/.cpp   every test tag item the game knows, for lookups and checks
//   PendingParts.h/.cpp       values and calls of parts that are not built yet
// Main thread only.
// Depends on: zub-sdk (bridge, analytics, utilities, debug, specials), zub-helpers (save
// store), services (analytics, attribution), ScoreManager.
#include <array>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "zub-sdk/Helpers/ZUBUniquesBridge.h"

class ZUBUniques : public ZUB::Helpers::ZUBUniquesBridge {
 public:
  using AdUnitId = ZUB::Helpers::AdUnitId;
  using AdUnitDictionary = ZUB::Helpers::AdUnitDictionary;
  using ParamDict = ZUB::Helpers::ParamDict;

  static constexpr const char* SAVE_KEY = "SavedAppData-ZUBUniques";

  // The play counters. JSON: the public fields in declaration order, then the read-only
  // values (cGameTime .. cCurrentBlocksRemoved); the two private values are not written, so
  // every launch starts with game time -1 and best win streak 0.
  struct PersistentData {
    int32_t cLTGamesWon = 0;
    int32_t cLTGamesStarted = 0;
    std::optional<std::string> latestStartVersion;
    int32_t latestStartBuildOrVC = 0;
    std::optional<std::string> latestWinVersion;
    int32_t latestWinBuildOrVC = 0;
    int32_t cGamesWonCurrentVersion = 0;
    int32_t cGamesWonCurrentBuildOrVC = 0;
    int32_t cGamesStartedCurrentVersion = 0;
    int32_t cGamesStartedCurrentBuildOrVC = 0;
    int32_t cSeshGamesWon = 0;
    int32_t cSeshGamesStarted = 0;
    int32_t cLastGameTime = -1;
    int32_t cLastGameWon = -1;
    int32_t cDaysActiveWins = 0;
    int32_t cDaysActiveWinsUTC = 0;
    int64_t latestWinTimestamp = 0;  // Unix milliseconds; 0 before the first finished game
    int32_t cWinStreak = 0;
    int32_t cCurrentCellsFilled = 0;  // occupied board cells, rewritten by the board
    int32_t cCurrentCellsOpen = 81;   // width × height minus the occupied cells
    int32_t cCurrentCellPiecesGenerated = 0;
    int32_t cWinFlag = 0;  // nothing sets it; a stored record may carry another value
    bool gameWonInterstitialJustShown = false;

    // Seconds of the current game, rounded down.
    int32_t cGameTime() const;
    int32_t cLTBestWinStreak() const { return _cLTBestWinStreak; }
    // The score's live values (the stored ones while no score component runs).
    static int32_t cCurrentScore();
    static int32_t cLTBestScore();
    static int32_t cCurrentMoves();
    static int32_t cCurrentBlocksRemoved();

    // Fresh-install values; the versions are the running app's.
    void InitializeFields();
    void TickCurrentGameTime(float delta);
    void SetCurrentGameTime(float value);
    // cWinStreak + 1; the best streak follows it up.
    void IncrementWinStreak();
    void GenerateNewCellPiece(int amount = 1);
    // Pieces generated 0, cells filled 0, cells open 81.
    void ResetCurrentCellValues();

   private:
    float _cGameTimeFloat = -1.0f;
    int32_t _cLTBestWinStreak = 0;
  };

  PersistentData Data;

  // The registered profile seen as this game's; nullptr when none (or another kind) is.
  static ZUBUniques* Shared();

  // A game-end interstitial is on screen.
  bool gameWonFullShowing() const { return _gameWonFullShowing; }

  // --- what the game calls
  // Start of every new game: counters, "cGameStarted" and its milestones, banners restarted.
  void NewGameStarted();
  // First game over of a game: counters, days with a finished game, "cGameWon" and its
  // milestones.
  void GameWon();
  // Offers the end-of-game interstitial; `calledShow` says whether the ad helper showed it.
  void TryGameWonInterstitial(bool& calledShow);
  // Offers the new-game interstitial, without an opportunity right after an end-of-game one.
  void TryNewGameInterstitial(bool& calledShow);

  // The ad helper's fullscreen delegates (subscribed by MediatorInitAndStartupFinished). Only
  // the end-of-game unit counts; every other unit is ignored.
  void FullShown(const std::string& adUnitId, const ParamDict& extras);
  void FullDismissed(const std::string& adUnitId, const ParamDict& extras);
  void FullFailedToShow(const std::string& adUnitId, const ParamDict& extras);

  // --- the profile's answers, in slot order
  bool SUPPORTS_ONRESUME_FULL() const override { return true; }
  AdUnitId APPLOVIN_INTERSTITIAL_ONRESUME() const override;
  float MAX_ONRESUME_LOAD_TIME() const override { return 2.5f; }
  bool USE_APS() const override { return true; }
  bool SUPPORTS_BANNER() const override { return true; }
  AdUnitId APPLOVIN_BANNER_ID() const override;
  // The game has no medium rectangle unit.
  AdUnitId APPLOVIN_MREC_ID() const override { return std::nullopt; }
  float BANNER_REFRESH_TIME() const override { return 30.5f; }
  bool SEND_ADALYTICS2() const override { return true; }
  int ADALYTICS2_SAMPLE_PCNT() const override { return 10; }
  bool SEND_AD_STATE_ANALYTICS() const override { return true; }
  int AD_STATE_SAMPLE_PCNT() const override { return 10; }
  bool SUPPORTS_REMOTE_CONTROL() const override { return true; }
  bool SHOW_USA_TC_OUTSIDE_OF_CALI() const override { return false; }
  // On-resume, new-game, game-won, cycle.
  std::vector<AdUnitId> allALInterstitialAdIds() const override;
  std::vector<AdUnitId> allALRewardedAdIds() const override;
  // `adUnitId` is one of allALRewardedAdIds (the rewarded flows' check on an ad's callbacks).
  bool IsRewardedAdId(const std::string& adUnitId) const;
  // Banner, new-game and game-won units to their header-bidding slots. A unit that is absent
  // or already listed is left out (logged).
  AdUnitDictionary apsIdFromALId() const override;
  AdUnitDictionary alIdFromAPSId() const override;
  std::vector<std::string> adIdsToSkipForCachingAndRefresh() const override { return {""}; }
  nlohmann::ordered_json GetPersistentDataStruct() const override;
  void SaveData() override;
  void FinishInit() override;
  void HandleStartOfSession() override;
  void HandleOnApplicationFocusTrue() override {}
  void HandleOnApplicationFocusFalse() override;
  void FirstSeshSDKsInitialized() override {}
  void ATTRequestRespondedTo() override {}
  void InitUniqueNonAdSDKs() override {}
  void InitUniqueAdSDKs() override;
  void InitRemoteControl() override;
  void RemoteControlFetchedAndActivated() override;
  ParamDict UniqueAnalyticsEventParams() const override { return GameParams(); }
  ParamDict UniqueAdalytics2EventParams() const override { return GameParams(); }
  ParamDict UniqueAdStateAnalyticsEventParams() const override { return GameParams(); }
  ParamDict UniqueAFUserProperties() const override { return {}; }
  // Assigns the test tags into the analytics record (it does not save it); always true.
  bool SetZUBTestTag() override;
  void InitializeAppHelpers() override {}
  void LogAppHelpers() override {}
  void MigrateFromNativeIfNeeded() override {}
  void AppSpecificNativeToAppMsg(const std::string&) override {}
  void MediatorInitAndStartupFinished() override;
  bool ShowThisOnResumeFull(const void*, const AdUnitId&) override { return true; }
  // Incentivized installs pass; then the developer ads mode; else after five finished games.
  bool AdGateSatisfied() const override;
  bool BannerEnabled() const override { return true; }
  ZUB::Helpers::BannerPosition UniqueBannerPosition() const override;
  ZUB::Helpers::BannerPosition UniqueMRecPosition() const override;
  // Erases the score statistics.
  void HandleDeleteDataRequest() override;
  void EnableDoNotSell() override;
  void DisableDoNotSell() override;
  // 40 entries: each counter, then its thresholds as "GreaterThan" YES/NO entries.
  std::vector<std::string> GetUniqueKeywords() const override;
  // One entry per distinct present unit of the interstitial, rewarded and banner lists.
  ZUB::Helpers::OrderedDict<ParamDict> CreateAdPlacementStatesSkeleton() const override;

  // The 13 game parameters every analytics event carries.
  ParamDict GameParams() const;

  ~ZUBUniques() override;

 protected:
  void OnDestroy() override;

 private:
  void LoadData();
  // The handlers' common part: only the end-of-game unit changes the flags.
  void GameWonFullChanged(const std::string& adUnitId, bool showing);
  // The three handlers on the ad helper's fullscreen delegates, added to other subscribers.
  void SubscribeFullscreenHandlers();
  void UnsubscribeFullscreenHandlers();

  bool _gameWonFullShowing = false;
  std::array<uint64_t, 3> _adTokens{};  // shown, dismissed, failed to show
  // Blocks a second load of the record; cleared with the registered profile, so that a
  // profile made after it (a new scene) loads again.
  static inline bool _isInitialized = false;
};

// The record's JSON form (see PersistentData).
void to_json(nlohmann::ordered_json& json, const ZUBUniques::PersistentData& data);
void from_json(const nlohmann::ordered_json& json, ZUBUniques::PersistentData& data);
