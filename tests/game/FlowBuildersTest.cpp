// The game loop's screens as the shipped designer data builds them: every field the components
// drive is wired, unusable values are logged, and the shown screens fit the portrait view
// without the parts that take taps overlapping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/art/GeneratedAssets.h"
#include "engine/input/BoxCollider2D.h"
#include "engine/platform/AppInfo.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/render/SpriteRenderer.h"
#include "game/FlowBuilders.h"
#include "game/GameOverManager/ContinueManager.h"
#include "game/GameOverManager/GameOverManager.h"
#include "game/Grid/JsonAsset.h"
#include "game/Levels/BonusXPManager.h"
#include "game/Levels/LevelManager.h"
#include "game/Puffer.h"
#include "support/EngineFixture.h"
#include "zub-helpers/Saving/DesktopSaveBridge.h"
#include "zub-helpers/Saving/PersistentBool.h"
#include "zub-helpers/Saving/ZUBSave.h"
#include "zub-helpers/SoundGroup.h"
#include "zub-helpers/SpriteFonts/CustomFontDisplay.h"
#include "zub-sdk/Helpers/ZUBAnalytics.h"
#include "zub-uikit/Animation/UIKitPuffer.h"

namespace {

namespace A = BlockPuzzle::Grid::JsonAsset;
using Engine::Vector2;

// The game scene's camera: centred 1.1 below the board, 9.4 units half height.
constexpr float kCameraY = -1.1f, kHalfHeight = 9.4f;
// Lifted while a continue is offered.
constexpr float kContinueLift = 4.2f;

// An axis-aligned box with its lower left corner first. Inside allows shared edges, while Overlaps
// needs a common area: boxes from x 0 to 1 and from x 1 to 2 touch but do not overlap.
struct Rect {
  float x0, y0, x1, y1;
  bool Inside(const Rect& o) const { return x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  bool Overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

// Lets a failed layout check print the box and the view it fell outside.
std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "[" << r.x0 << ", " << r.y0 << " .. " << r.x1 << ", " << r.y1 << "]";
}

// Takes the smallest box around the four world corners, so it holds for parts that are moved,
// scaled, flipped or turned. It starts from the first corner and not from zeros, which would pull
// the origin into every box.
Rect Bounds(const Engine::SpriteRenderer& sr) {
  Engine::Vector3 c[4];
  sr.WorldCorners(c);
  Rect r{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const auto& p : c) r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
  return r;
}

// The same box for a tap area, so that pictures and tap areas can be compared with each other.
Rect Bounds(const Engine::BoxCollider2D& box) {
  Vector2 c[4];
  box.GetWorldCorners(c);
  Rect r{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const auto& p : c) r = {std::min(r.x0, p.x), std::min(r.y0, p.y), std::max(r.x1, p.x), std::max(r.y1, p.y)};
  return r;
}

// The height seen is fixed and the width follows the window's shape. At 1080x1920 the half width
// is 9.4 * 1080 / 1920 = 5.2875, and y runs from -10.5 to 8.3.
Rect View(int width, int height) {
  const float halfWidth = kHalfHeight * float(width) / float(height);
  return {-halfWidth, kCameraY - kHalfHeight, halfWidth, kCameraY + kHalfHeight};
}

// A renderer among `root`'s descendants by object name.
const Engine::SpriteRenderer* Find(Engine::Transform& root, const std::string& name) {
  // Goes depth first and stops at the first object with the name, even if that object has no
  // renderer, so names looked up this way should be unique under the root. The root's own name is
  // not tested.
  for (Engine::Transform* child : root.children()) {
    if (child->gameObject().name() == name) return child->gameObject().GetComponent<Engine::SpriteRenderer>();
    if (const auto* found = Find(*child, name)) return found;
  }
  return nullptr;
}

class FlowBuildersTest : public TestSupport::EngineTest {
 protected:
  FlowBuildersTest() {
    Engine::Preferences::OpenInMemory();
    ZUB::Saving::ZUBSave::InstallBridge(std::make_unique<ZUB::Saving::DesktopSaveBridge>());
    Engine::AppInfo::SetAssetsDir(BLOCKPUZZLE_SOURCE_ASSETS);
    ZUB::Helpers::ZUBAnalytics::Shared().Data.zubTestTag = ",gs02,";
    // Collects each logged line so that tests can check which designer values were reported.
    Engine::Log::SetSink([this](Engine::Log::Level, const std::string& line) { lines.push_back(line); });
  }
  ~FlowBuildersTest() override {
    // The sink holds a pointer to this fixture, so it is taken away before the fixture ends.
    Engine::Log::SetSink(nullptr);
    Engine::Preferences::Close();
  }
  // Generates the art once for a whole suite instead of once per test. This runs before any
  // fixture is constructed, so it names the assets directory itself and does not rely on the
  // constructor having set it.
  static void SetUpTestSuite() { Engine::GeneratedAssets::Shared().Generate(BLOCKPUZZLE_SOURCE_ASSETS); }

  // Builds the whole screen from the three shipped files: menu, continue prompt and bonus slider.
  // Only showBonus is set; the other links keep their defaults.
  GameOverManager& GameOver(bool showBonus = true) {
    FlowBuilders::GameOverLinks links;
    links.showBonus = showBonus;
    return FlowBuilders::BuildGameOverScreen(scene, A::LoadAsset("gameover/GameOver.json", "GameOver"),
                                             A::LoadAsset("gameover/ContinuePrompt.json", "ContinuePrompt"),
                                             A::LoadAsset("levels/BonusXP.json", "BonusXP"), links);
  }
  LevelManager& Levels() { return FlowBuilders::BuildLevelDisplay(scene, A::LoadAsset("levels/LevelDisplay.json", "LevelDisplay")); }
  // Matches part of a line, so a bracketed prefix such as "[GameOver" finds any report that
  // carries it.
  bool Logged(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }

  std::vector<std::string> lines;
};

// Goes through the fields that the managers drive, because one left empty by the builder would
// otherwise show up only when that part of the game over runs.
TEST_F(FlowBuildersTest, ShippedGameOverScreenWiresEveryPresentationField) {
  GameOverManager& m = GameOver();
  EXPECT_TRUE(m.gameOverBGSR && m.gameOverBGSR->sprite) << "the dimming background";
  EXPECT_FALSE(m.gameOverBGSR->enabled()) << "hidden until a game over";
  // ASSERT and not EXPECT, here and in the groups below, because the lines that follow dereference
  // these pointers.
  ASSERT_TRUE(m.gameOverHolder && m.initialGameOverTransform && m.gameOverUIHolder);
  // The builder must leave the menu at the position its slide starts from, or the first game over
  // would begin with a jump.
  EXPECT_EQ(m.gameOverHolder->localPosition().y, m.inactiveY) << "the menu rests where it slides in from";
  EXPECT_EQ(m.initialGameOverTransform->localScale().x, 0);
  ASSERT_TRUE(m.scoreDisplay && m.matchDisplay && m.scoreDisplay->font && m.matchDisplay->font);
  ASSERT_TRUE(m.newBestScoreSR && m.newBestMatchesSR);
  EXPECT_TRUE(m.newBestScoreSR->sprite && m.newBestMatchesSR->sprite);
  EXPECT_FALSE(m.newBestScoreSR->enabled());
  ASSERT_TRUE(m.gameOverSound && m.resetSound);
  EXPECT_GT(m.gameOverSound->SoundCount(), 0);
  EXPECT_GT(m.resetSound->SoundCount(), 0);
  EXPECT_TRUE(m.gameOverHitbox);
  EXPECT_GT(m.displayInitialDuration, 0);
  EXPECT_GT(m.displayDuration, 0);

  ASSERT_TRUE(m.continueManager && m.continuePuffer);
  EXPECT_EQ(m.continuePuffer->transform().localScale().x, 0) << "the prompt pops in from nothing";
  const ContinueManager& c = *m.continueManager;
  ASSERT_TRUE(c.countdownSR && c.countdownPuffer && c.pressContinueHitbox && c.pressNoThanksHitbox);
  ASSERT_EQ(c.countdownSprites.size(), 10u);
  for (const auto* digit : c.countdownSprites) EXPECT_NE(digit, nullptr);
  // Not being null is not enough: one picture used for all ten digits would pass the loop above,
  // so two of them are compared.
  EXPECT_NE(c.countdownSprites[2], c.countdownSprites[9]);

  ASSERT_TRUE(m.bonusXpManager);
  const BonusXPManager& b = *m.bonusXpManager;
  ASSERT_TRUE(b.sr && b.availableSprite && b.unavailableSprite && b.rewardTapHitbox && b.rewardAmount && b.sliderTransform &&
              b.resultPuffer);
  // The bar shows by its picture whether the bonus can still be taken, so the two pictures must
  // differ.
  EXPECT_NE(b.availableSprite, b.unavailableSprite);
  EXPECT_GE(b.xpData.size(), 2u);
  EXPECT_GT(b.maxX, 0);
  EXPECT_GT(b.speed, 0);
  // The message is evaluated only if the check fails, and then at least one line has been logged,
  // so front() is not called on an empty list. It prints the first line logged, which may not be
  // the one that matched.
  EXPECT_FALSE(Logged("[GameOver")) << lines.front();
  EXPECT_FALSE(Logged("[ContinuePrompt")) << lines.front();
  EXPECT_FALSE(Logged("[BonusXP")) << lines.front();
}

// The manager must exist even when no bonus is shown, so that code holding the link still finds
// it; its object is inactive instead.
TEST_F(FlowBuildersTest, BonusSliderIsBuiltButHiddenOutsideOfferMode) {
  GameOverManager& m = GameOver(false);
  ASSERT_TRUE(m.bonusXpManager);
  EXPECT_FALSE(m.bonusXpManager->gameObject().activeInHierarchy());
  // Shows that the slider alone was turned off, and not the menu around it.
  EXPECT_TRUE(m.gameOverHolder->gameObject().activeInHierarchy());
}

TEST_F(FlowBuildersTest, ShippedLevelRowAndNoticeWireEveryField) {
  LevelManager& m = Levels();
  ASSERT_TRUE(m.levelDisplay && m.expLeftDisplay && m.levelUpNumber && m.exPBar && m.levelUpPuffer && m.levelUpOfferHolder);
  EXPECT_TRUE(m.exPBar->sprite);
  // The bar is filled by changing its width. Sliced drawing together with a pivot at x 0 lets it
  // grow to the right from a fixed left end.
  EXPECT_EQ(m.exPBar->drawMode, Engine::SpriteDrawMode::Sliced) << "its width shows progress";
  EXPECT_EQ(m.exPBar->sprite->pivot().x, 0) << "the bar grows from its left end";
  ASSERT_TRUE(m.levelUpSound);
  EXPECT_GT(m.levelUpSound->SoundCount(), 0);
  EXPECT_EQ(m.levelUpPuffer->transform().localScale().x, 0) << "the pop-up starts hidden";
  EXPECT_GT(m.levelUpPuffer->puffScale, 0);
  EXPECT_GT(m.height9x9, m.height8x8) << "the 8x8 board's top edge is lower";

  QV::UIKit::UIKitPuffer& notice = FlowBuilders::BuildAdBreakNotice(scene, A::LoadAsset("offer/AdBreakNotice.json", "AdBreakNotice"));
  // The notice rests at its default scale, and the next check requires that scale to be zero;
  // together they mean it cannot be seen until it is puffed.
  EXPECT_EQ(notice.transform().localScale().x, notice.defaultScale);
  EXPECT_EQ(notice.defaultScale, 0) << "the notice is hidden between breaks";
  EXPECT_GT(notice.puffScale, 0);
  EXPECT_FALSE(Logged("[LevelDisplay")) << lines.front();
  EXPECT_FALSE(Logged("[AdBreakNotice")) << lines.front();
}

// The coloured zones of the bar's picture are where the slider pays their amounts.
TEST_F(FlowBuildersTest, BonusBarZonesInTheArtMatchTheZonesThatPay) {
  // The art and the payout come from two separate data files, and nothing but this test ties them
  // together. Changing the zones in one of them means changing the other.
  const BonusXPManager& b = FlowBuilders::BuildBonusSlider(scene, nullptr, A::LoadAsset("levels/BonusXP.json", "BonusXP"));
  const nlohmann::json labels = A::LoadAsset("art/labels.json", "labels");
  // Stays null if no pill is called bonus_bar, and the array check below then ends the test.
  nlohmann::json zones;
  for (const auto& pill : labels["pills"])
    if (pill["name"] == "bonus_bar") zones = pill["zones"];
  ASSERT_TRUE(zones.is_array());
  // The art may have more zones than the payout list, but not fewer, since the loop reads one
  // drawn zone for each paying zone.
  ASSERT_GE(zones.size(), b.xpData.size());
  // Drawn in simple mode the picture is scaled as a whole, so a fraction of it keeps its place.
  // Slicing would stretch the middle and shift the drawn borders.
  ASSERT_EQ(b.sr->drawMode, Engine::SpriteDrawMode::Simple) << "zones are fractions of the picture's own width";
  // Each zone's limit is measured from the centre of the bar, so the picture's width is halved and
  // then scaled. With a half width of 3, for example, a zone drawn until 0.5 would have to pay up
  // to 1.5.
  const float halfWidth = b.availableSprite->size().x / 2 * b.sr->transform().localScale().x;
  for (size_t i = 0; i < b.xpData.size(); ++i)
    EXPECT_NEAR(zones[i]["until"].get<float>() * halfWidth, b.xpData[i].maxX, 0.01f) << "zone " << i;
  // The marker's furthest point has to lie between the end of the last paying zone and the edge of
  // the bar.
  EXPECT_LE(b.maxX, halfWidth) << "the marker stays on the bar";
  EXPECT_GT(b.maxX, b.xpData.back().maxX) << "the outer zone is reachable";
}

// Bad designer data must neither stop the build nor slip in unnoticed: the default stays in place
// and a line is logged.
TEST_F(FlowBuildersTest, UnusableDesignerValuesAreLoggedAndKeepTheDefaults) {
  // Of the four zones only the first is usable. The second has text for its amount, the third has
  // no maxX and the fourth has a negative one.
  const nlohmann::json bonus = nlohmann::json::parse(R"({
    "xpData": [{"amount": 100, "maxX": 0.2}, {"amount": "lots", "maxX": 0.5}, {"amount": 50}, {"amount": 40, "maxX": -1}],
    "speed": "fast",
    "amount": {"alignment": "middle"}
  })");
  const BonusXPManager& b = FlowBuilders::BuildBonusSlider(scene, nullptr, bonus);
  ASSERT_EQ(b.xpData.size(), 1u) << "only the usable zone is kept";
  EXPECT_EQ(b.xpData[0].amount, 100);
  // Compared with a freshly made manager instead of a number, so the test still holds when the
  // default speed is changed.
  EXPECT_EQ(b.speed, BonusXPManager().speed);
  EXPECT_TRUE(Logged("'xpData' zone")) << "left-out zones are reported";
  EXPECT_TRUE(Logged("unknown alignment 'middle'"));
  EXPECT_TRUE(Logged("no picture 'available'"));
  EXPECT_TRUE(Logged("no picture for 'Bonus XP Marker'"));

  // Forgets the slider's reports, so the checks below can match only what the next build logs.
  lines.clear();
  // Two digits where ten are needed, while the menu and the slider get no data at all.
  const nlohmann::json prompt = nlohmann::json::parse(R"({"digitSprites": ["cd_0", "cd_1"]})");
  FlowBuilders::GameOverLinks links;
  GameOverManager& m = FlowBuilders::BuildGameOverScreen(scene, nlohmann::json::object(), prompt, nlohmann::json::object(), links);
  EXPECT_TRUE(Logged("'digitSprites' should name the ten digits"));
  EXPECT_TRUE(Logged("no sound group 'gameOverSound'"));
  EXPECT_EQ(m.gameOverSound, nullptr);
  EXPECT_TRUE(m.continueManager && m.gameOverHitbox) << "the screen still works without its data";
}

// Shown as in play: the menu at its active height, the prompt popped in with the first panel
// lifted, the level row above a 9x9 board. Taller phones wait for the aspect layout.
class FlowLayoutTest : public FlowBuildersTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

// Places the screens by hand where they rest during play, instead of running their animations, and
// then compares the boxes of their parts. The same checks run for each window size listed at the
// end.
TEST_P(FlowLayoutTest, ShownScreensFitTheViewAndTapAreasDoNotOverlap) {
  const auto [width, height] = GetParam();
  const Rect view = View(width, height);
  GameOverManager& m = GameOver();
  // The menu may be built turned as well as lowered, so both its height and its rotation are set
  // to the shown state.
  m.gameOverHolder->SetLocalPosition({0, m.activeY, 0});
  m.gameOverHolder->SetLocalRotationZ(0);
  Engine::Transform& prompt = m.continuePuffer->transform();
  prompt.SetLocalScale({1, 1, 1});
  m.initialGameOverTransform->SetLocalScale({m.maxInitialSize, m.maxInitialSize, 1});
  // Raises the first panel as it is while a continue is offered, which is when it shares the
  // screen with the prompt.
  m.gameOverUIHolder->SetLocalPosition({0, kContinueLift, 0});

  const auto* menuPanel = Find(*m.gameOverHolder, "Menu Panel");
  const auto* bonusPanel = Find(*m.gameOverHolder, "Bonus Panel");
  const auto* promptPanel = Find(prompt, "Prompt Panel");
  const auto* firstPanel = Find(*m.initialGameOverTransform, "First Panel BG");
  ASSERT_TRUE(menuPanel && bonusPanel && promptPanel && firstPanel);
  // The casts give all entries one pointer type, which the braced list needs in order to be
  // deduced.
  for (const Engine::SpriteRenderer* sr : {menuPanel, bonusPanel, promptPanel, firstPanel,
                                           (const Engine::SpriteRenderer*)m.newBestScoreSR, (const Engine::SpriteRenderer*)m.bonusXpManager->sr})
    EXPECT_TRUE(Bounds(*sr).Inside(view)) << sr->gameObject().name() << " " << Bounds(*sr) << " outside " << view;
  EXPECT_FALSE(Bounds(*menuPanel).Overlaps(Bounds(*bonusPanel)));
  EXPECT_FALSE(Bounds(*firstPanel).Overlaps(Bounds(*promptPanel))) << "the lifted first panel clears the prompt";
  // A tap that starts a new game should land on the visible menu, so its area may not reach past
  // the panel.
  EXPECT_TRUE(Bounds(*m.gameOverHitbox).Inside(Bounds(*menuPanel)));
  EXPECT_FALSE(Bounds(*m.gameOverHitbox).Overlaps(Bounds(*m.bonusXpManager->rewardTapHitbox)))
      << "a tap on the slider must not also start a new game";
  const ContinueManager& c = *m.continueManager;
  // If these two areas met, one tap could both accept and refuse the continue.
  EXPECT_FALSE(Bounds(*c.pressContinueHitbox).Overlaps(Bounds(*c.pressNoThanksHitbox)));
  EXPECT_TRUE(Bounds(*c.pressContinueHitbox).Inside(Bounds(*promptPanel)));
  EXPECT_TRUE(Bounds(*c.pressNoThanksHitbox).Inside(Bounds(*promptPanel)));
  EXPECT_FALSE(Bounds(*c.countdownSR).Overlaps(Bounds(*c.pressContinueHitbox)));

  LevelManager& levels = Levels();
  levels.transform().SetLocalPosition({0, levels.height9x9, 0});
  const auto* track = Find(levels.transform(), "Level Bar Track");
  const auto* badge = Find(levels.transform(), "Level Badge");
  ASSERT_TRUE(track && badge);
  // A full bar is the widest the level row can get, so it is the case to test against the view,
  // the board and the track.
  levels.exPBar->size.x = levels.exPBarMaxWidth;
  // A 9x9 board of unit cells centred on the origin reaches 4.5 to each side.
  const Rect board{-4.5f, -4.5f, 4.5f, 4.5f};
  for (const Engine::SpriteRenderer* sr : {track, badge, (const Engine::SpriteRenderer*)levels.exPBar}) {
    EXPECT_TRUE(Bounds(*sr).Inside(view)) << sr->gameObject().name() << " " << Bounds(*sr);
    EXPECT_FALSE(Bounds(*sr).Overlaps(board)) << sr->gameObject().name() << " covers the board";
  }
  EXPECT_FALSE(Bounds(*track).Overlaps(Bounds(*badge)));
  EXPECT_TRUE(Bounds(*levels.exPBar).Inside(Bounds(*track))) << "a full bar stays inside its track";
}

INSTANTIATE_TEST_SUITE_P(Windows, FlowLayoutTest, ::testing::Values(std::pair{1080, 1920}, std::pair{1536, 2048}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
