// The sprite fader stopped from outside its own calls: the fade is over, so InFade clears and
// a later FadeOut is not ignored as if a full fade still ran.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/SpriteFader.h"
#include "support/EngineFixture.h"

namespace {

class SpriteFaderStopTest : public TestSupport::EngineTest {};

TEST_F(SpriteFaderStopTest, AFullFadeStoppedFromOutsideLeavesFadeOutFree) {
  for (bool byObject : {false, true}) {
    auto& o = scene.CreateGameObject("Fader");
    auto& sr = o.AddComponent<Engine::SpriteRenderer>();
    auto& f = o.AddComponent<SpriteFader>();
    f.sr = &sr;
    f.inDuration = f.outDuration = 0.5f;
    f.midDelay = 0.25f;
    f.FadeFull();
    Frames(3, 0.125f);
    if (byObject) {
      o.SetActive(false);
      o.SetActive(true);
    } else {
      f.StopAllCoroutines();
    }
    EXPECT_FALSE(f.InFade()) << byObject;
    Frames(60, 0.125f);
    EXPECT_FALSE(f.InFade()) << byObject;
    sr.color = f.revealColor;
    f.FadeOut();
    EXPECT_TRUE(f.InFade()) << byObject;
    Frames(4, 0.125f);
    EXPECT_EQ(sr.color, f.hiddenColor) << byObject << ": the fade out ran";
    EXPECT_FALSE(sr.enabled()) << byObject;
  }
}

}  // namespace
