/*
 * Checks the helpers that convert lengths between world, viewport and screen units against values
 * worked out by hand from the camera's size and the screen's. Each view is also converted there
 * and back, so a helper and its inverse must agree.
 */
#include <gtest/gtest.h>

#include "engine/scene/Transform.h"
#include "tests/zub-helpers/AspectRatioFixture.h"

namespace {

using AspectRatioTesting::AspectRatioTest;
namespace ARX = AspectRatioExtensionMethods;

TEST_F(AspectRatioTest, LengthConversionsMatchTheCameraAndRoundTrip) {
  struct View {
    int width, height;
    float size;
    Engine::Vector3 position;
  };
  // A tall phone, a tablet and a landscape screen, each with the camera somewhere else. The
  // expected values leave the position out, because a length must not depend on it.
  const View views[] = {{1080, 2400, 9.4f, {0, -1.1f, -10}}, {1536, 2048, 6, {3, 2, -10}}, {1280, 720, 5, {-4, 0, -3}}};
  for (const View& v : views) {
    SCOPED_TRACE(std::to_string(v.width) + "x" + std::to_string(v.height));
    Engine::Screen::SetSize(v.width, v.height);
    camera->orthographicSize = v.size;
    camera->transform().SetPosition(v.position);
    // orthographicSize is half the visible height: 9.4 gives 18.8 world units high and 18.8 x 1080
    // / 2400 = 8.46 wide.
    const float worldH = 2 * v.size, worldW = worldH * v.width / v.height;
    const float length = 1.75f;
    EXPECT_NEAR(ARX::WorldSizeXToViewportSizeX(*camera, length), length / worldW, 1e-6);
    EXPECT_NEAR(ARX::WorldSizeYToViewportSizeY(*camera, length), length / worldH, 1e-6);
    EXPECT_NEAR(ARX::ViewportSizeXToWorldSizeX(*camera, 0.3f), 0.3f * worldW, 1e-5);
    EXPECT_NEAR(ARX::ViewportSizeYToWorldSizeY(*camera, 0.3f), 0.3f * worldH, 1e-5);
    EXPECT_NEAR(ARX::ScreenSizeYToViewportSizeY(*camera, 120), 120.0f / v.height, 1e-6);
    // On the first view 120 pixels are 0.05 of the height, or 0.94 world units.
    EXPECT_NEAR(ARX::ScreenSizeYToWorldSizeY(*camera, 120), 120.0f / v.height * worldH, 1e-4);
    EXPECT_NEAR(ARX::ViewportSizeYToScreenSizeY(*camera, 0.25f), 0.25f * v.height, 1e-3);

    EXPECT_NEAR(ARX::ViewportSizeXToWorldSizeX(*camera, ARX::WorldSizeXToViewportSizeX(*camera, length)), length, 1e-5);
    EXPECT_NEAR(ARX::ViewportSizeYToWorldSizeY(*camera, ARX::WorldSizeYToViewportSizeY(*camera, length)), length, 1e-5);
    EXPECT_NEAR(ARX::ViewportSizeYToScreenSizeY(*camera, ARX::ScreenSizeYToViewportSizeY(*camera, 120)), 120, 1e-3);
    // The direct conversion must equal the two steps through the viewport.
    EXPECT_NEAR(ARX::ScreenSizeYToWorldSizeY(*camera, 120),
                ARX::ViewportSizeYToWorldSizeY(*camera, ARX::ScreenSizeYToViewportSizeY(*camera, 120)), 1e-4);
    EXPECT_NEAR(ARX::WorldSizeYToViewportSizeY(*camera, -length), -length / worldH, 1e-6) << "signed lengths";
  }
}

}  // namespace
