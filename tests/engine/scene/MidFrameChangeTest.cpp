// Changes made to another component in the middle of a phase: the change takes effect at the
// component's place in the walk (objects in creation order, components in adding order). A
// component placed before the one acting has been visited already in that phase; one placed
// after it is visited with the change made.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/EngineFixture.h"

using Engine::GameObject;
using TestSupport::Recorder;

namespace {

// Start runs for the whole scene before the first Update of a frame, and the Updates run before
// the LateUpdates, so an act in one phase can still change the phases after it.
enum class Phase { Start, Update, LateUpdate };
enum class Act { Disable, Enable, DisableAndEnable, Destroy, DestroyObject, AddComponent };
enum class Target { Earlier, Later };

// Acts on a target component once, in one phase of one frame.
class Actor : public Engine::Component {
 public:
  // The target is held by reference and must be alive until the act. The frame test in ActIn
  // limits the actor to one frame, so a target it destroyed isn't touched again.
  Actor(Phase phase, long long frame, Act act, Recorder& target, std::vector<std::string>& log)
      : _phase(phase), _frame(frame), _act(act), _target(target), _log(log) {}

 protected:
  void Start() override { ActIn(Phase::Start); }
  void Update() override { ActIn(Phase::Update); }
  void LateUpdate() override { ActIn(Phase::LateUpdate); }

 private:
  void ActIn(Phase phase) {
    // Both must match: Update and LateUpdate come every frame, and without the frame test a toggle
    // would repeat in the next frame and spoil its expected log.
    if (phase != _phase || Engine::Time::frameCount() != _frame) return;
    switch (_act) {
      case Act::Disable: _target.SetEnabled(false); break;
      case Act::Enable: _target.SetEnabled(true); break;
      case Act::DisableAndEnable:
        _target.SetEnabled(false);
        _target.SetEnabled(true);
        break;
      case Act::Destroy: scene().Destroy(_target); break;
      case Act::DestroyObject: scene().Destroy(_target.gameObject()); break;
      // Awake and OnEnable run inside this call, while Start waits until the Start phase reaches
      // the new component: UpdateAddsToEarlier logs n.Awake n.OnEnable at once and n.Start in the
      // next frame.
      case Act::AddComponent: _target.gameObject().AddComponent<Recorder>(_log, "n"); break;
    }
  }

  Phase _phase;
  long long _frame;
  Act _act;
  Recorder& _target;
  std::vector<std::string>& _log;
};

struct MidFrameCase {
  const char* name;
  Phase phase;
  Act act;
  Target target;
  bool targetOff;  // the target is disabled before the acting frame
  // Both logs are compared as whole strings, so order, spacing and the absence of a call are all
  // checked.
  const char* actingFrame;
  const char* nextFrame;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const MidFrameCase& c, std::ostream* os) { *os << c.name; }

class MidFrameChange : public TestSupport::EngineTest, public ::testing::WithParamInterface<MidFrameCase> {
 protected:
  // The calls of one frame, in order, separated by spaces.
  std::string Frame() {
    // Drops what was logged since the last frame, such as Awake and OnEnable from building the
    // scene or the OnDisable of a target switched off beforehand.
    log.clear();
    Frames(1);
    std::string out;
    for (const std::string& call : log) out += (out.empty() ? "" : " ") + call;
    return out;
  }
};

// Objects E (recorder "e"), A (the actor), L (recorder "l"), created in this order. A acts in
// frame 1 when it acts from Start (everything starts then), else in frame 2.
TEST_P(MidFrameChange, TakesEffectAtTheComponentsPlaceInTheWalk) {
  const MidFrameCase& c = GetParam();
  auto& e = scene.CreateGameObject("E").AddComponent<Recorder>(log, "e");
  // The object is created here to take the middle place, but its Actor is added last, because it
  // needs a reference to a recorder that may not exist yet. The walk goes by object order, so
  // adding it late doesn't move it.
  GameObject& actor = scene.CreateGameObject("A");
  auto& l = scene.CreateGameObject("L").AddComponent<Recorder>(log, "l");
  Recorder& target = c.target == Target::Earlier ? e : l;
  const long long frame = c.phase == Phase::Start ? 1 : 2;
  actor.AddComponent<Actor>(c.phase, frame, c.act, target, log);
  // Uses up the first frame, so all three components have started before an Update or LateUpdate
  // case begins. A target switched off after this has had its Start, which is why
  // UpdateEnablesEarlier expects no e.Start.
  if (frame == 2) Frames(1);
  if (c.targetOff) target.SetEnabled(false);
  EXPECT_EQ(Frame(), c.actingFrame);
  EXPECT_EQ(Frame(), c.nextFrame);
}

constexpr const char* kSteady = "e.Update l.Update e.LateUpdate l.LateUpdate";

// In StartEnablesEarlierPassedOver, e is off when its Start is due. A then enables it, which logs
// e.OnEnable, but without a Start it gets no Update or LateUpdate until the next frame begins with
// e.Start. Destroying takes the target out of the remaining phases at once, yet OnDisable and
// OnDestroy come after the last LateUpdate: UpdateDestroysEarlier logs l.LateUpdate before
// e.OnDisable.
INSTANTIATE_TEST_SUITE_P(
    Cases, MidFrameChange,
    ::testing::Values(
        MidFrameCase{"StartDisablesLater", Phase::Start, Act::Disable, Target::Later, false,
                     "e.Start l.OnDisable e.Update e.LateUpdate", "e.Update e.LateUpdate"},
        MidFrameCase{"StartTogglesEarlierAlreadyStarted", Phase::Start, Act::DisableAndEnable, Target::Earlier,
                     false, "e.Start e.OnDisable e.OnEnable l.Start e.Update l.Update e.LateUpdate l.LateUpdate",
                     kSteady},
        MidFrameCase{"StartEnablesEarlierPassedOver", Phase::Start, Act::Enable, Target::Earlier, true,
                     "e.OnEnable l.Start l.Update l.LateUpdate",
                     "e.Start e.Update l.Update e.LateUpdate l.LateUpdate"},
        MidFrameCase{"StartEnablesLaterInTime", Phase::Start, Act::Enable, Target::Later, true,
                     "e.Start l.OnEnable l.Start e.Update l.Update e.LateUpdate l.LateUpdate", kSteady},
        MidFrameCase{"StartDestroysLater", Phase::Start, Act::Destroy, Target::Later, false,
                     "e.Start e.Update e.LateUpdate l.OnDisable l.OnDestroy", "e.Update e.LateUpdate"},
        MidFrameCase{"StartAddsToEarlier", Phase::Start, Act::AddComponent, Target::Earlier, false,
                     "e.Start n.Awake n.OnEnable l.Start e.Update l.Update e.LateUpdate l.LateUpdate",
                     "n.Start e.Update n.Update l.Update e.LateUpdate n.LateUpdate l.LateUpdate"},
        MidFrameCase{"UpdateTogglesLater", Phase::Update, Act::DisableAndEnable, Target::Later, false,
                     "e.Update l.OnDisable l.OnEnable l.Update e.LateUpdate l.LateUpdate", kSteady},
        MidFrameCase{"UpdateDisablesEarlier", Phase::Update, Act::Disable, Target::Earlier, false,
                     "e.Update e.OnDisable l.Update l.LateUpdate", "l.Update l.LateUpdate"},
        MidFrameCase{"UpdateEnablesEarlier", Phase::Update, Act::Enable, Target::Earlier, true,
                     "e.OnEnable l.Update e.LateUpdate l.LateUpdate", kSteady},
        MidFrameCase{"UpdateEnablesLater", Phase::Update, Act::Enable, Target::Later, true,
                     "e.Update l.OnEnable l.Update e.LateUpdate l.LateUpdate", kSteady},
        MidFrameCase{"UpdateDestroysEarlier", Phase::Update, Act::Destroy, Target::Earlier, false,
                     "e.Update l.Update l.LateUpdate e.OnDisable e.OnDestroy", "l.Update l.LateUpdate"},
        MidFrameCase{"UpdateDestroysLater", Phase::Update, Act::Destroy, Target::Later, false,
                     "e.Update e.LateUpdate l.OnDisable l.OnDestroy", "e.Update e.LateUpdate"},
        MidFrameCase{"UpdateDestroysLaterObject", Phase::Update, Act::DestroyObject, Target::Later, false,
                     "e.Update e.LateUpdate l.OnDisable l.OnDestroy", "e.Update e.LateUpdate"},
        MidFrameCase{"UpdateAddsToEarlier", Phase::Update, Act::AddComponent, Target::Earlier, false,
                     "e.Update n.Awake n.OnEnable l.Update e.LateUpdate l.LateUpdate",
                     "n.Start e.Update n.Update l.Update e.LateUpdate n.LateUpdate l.LateUpdate"},
        MidFrameCase{"LateUpdateEnablesEarlier", Phase::LateUpdate, Act::Enable, Target::Earlier, true,
                     "l.Update e.OnEnable l.LateUpdate", kSteady},
        MidFrameCase{"LateUpdateAddsToLater", Phase::LateUpdate, Act::AddComponent, Target::Later, false,
                     "e.Update l.Update e.LateUpdate n.Awake n.OnEnable l.LateUpdate",
                     "n.Start e.Update l.Update n.Update e.LateUpdate l.LateUpdate n.LateUpdate"}),
    [](const ::testing::TestParamInfo<MidFrameCase>& info) { return std::string(info.param.name); });

}  // namespace
