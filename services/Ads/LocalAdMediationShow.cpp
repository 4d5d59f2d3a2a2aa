// Shows: the checks, the screen in the scene, and the events of an ad on screen.
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "services/Ads/AdScreen.h"
#include "services/Ads/LocalAdMediation.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {
namespace {

constexpr const char* kTag = "[LocalAdMediation] - ";

}  // namespace

// Checks the request, uses up the loaded ad and posts what follows, so no listener is called from
// inside this method. On success _show is filled here and the screen opens later, in Display.
void LocalAdMediation::ShowAd(AdFormat format, const std::string& unit, const std::string& placement,
                              const std::string& customData) {
  std::vector<AnalyticsParameter> parameters = {{"format", AdFormatLabel(format)}, {"placement", placement},
                                                {"customData", customData}};
  if (!IsFullscreen(format)) {
    Engine::Log::Warning(kTag + std::string("ShowAd takes fullscreen formats only; ") + AdFormatLabel(format) + " is ignored");
    parameters.push_back({"result", "ignored: not a fullscreen format"});
    Record("show", unit, std::move(parameters));
    return;
  }
  Unit& u = UnitOf(format, unit);
  const AdUnitBehaviour settings = _behaviour.For(format, unit);
  // Without a loaded ad, the details are made up for the next load's index, so the failure event
  // still names a network.
  AdInfo info = u.state == State::Ready ? u.info : MakeInfo(format, unit, settings, u.loads);
  info.placement = placement;
  const bool failureSilenced = settings.Silences("display_failed");
  // A refused show returns before the state changes, so an ad that was ready while another was
  // showing can still be shown later. Being busy is reported ahead of not being ready.
  if (_show || u.state != State::Ready) {
    const bool busy = _show.has_value();
    parameters.push_back({"result", busy ? "already_showing" : "not_ready"});
    Record("show", unit, std::move(parameters));
    AnswerShowFailure(format, unit,
                      busy ? AdError{"FULLSCREEN_AD_ALREADY_SHOWING", "Another fullscreen ad is already showing"}
                           : AdError{"FULLSCREEN_AD_NOT_READY", "The ad unit has no ad loaded"},
                      std::move(info), failureSilenced);
    return;
  }
  u.state = State::Idle;  // a shown ad is used up, whatever the show's outcome
  // Counts only shows that had a ready ad, so refused calls do not use up scripted steps. With
  // shows {Fail}, the first such show fails and later ones are drawn from displayFailure.
  const size_t index = static_cast<size_t>(u.shows++);
  const AdShowStep step = index < settings.shows.size()     ? settings.shows[index]
                          : Chance(settings.displayFailure) ? AdShowStep::Fail
                                                            : AdShowStep::Ok;
  parameters.push_back({"result", step == AdShowStep::Ok ? "ok" : step == AdShowStep::Fail ? "fail" : "never_answer"});
  Record("show", unit, std::move(parameters));
  if (step == AdShowStep::Fail)
    return AnswerShowFailure(format, unit, settings.displayFailureError, std::move(info), failureSilenced);
  // The ad is spent but _show stays empty, so the listener hears nothing and other units can still
  // be shown.
  if (step == AdShowStep::NeverAnswer) return;
  // Filled before the screen exists, so a second ShowAd made before Display runs is refused as
  // already showing. The serial ties the posted Display to this show.
  _show = Show{++_shows, format, unit, info, settings};
  const uint64_t serial = _show->serial;
  MainThreadQueue::Post(this, 1, [this, serial] { Display(serial); });
  // Revenue right after displayed, in the same pump, as its own callback: the displayed
  // listener may end this service.
  MainThreadQueue::Post(this, 1, [this, format, unit, info, silenced = settings.Silences("revenue")] {
    Deliver(format, "revenue", unit, silenced, AdInfoParameters(info),
            [unit, info](FullscreenAdListener& l) { l.OnAdRevenuePaid(unit, info); });
  });
}

// Shared by refused shows and failed ones. Whether the event is silenced was decided by the
// caller, from the unit's behaviour at the time of the call.
void LocalAdMediation::AnswerShowFailure(AdFormat format, const std::string& unit, AdError error, AdInfo info,
                                         bool silenced) {
  MainThreadQueue::Post(this, 1, [this, format, unit, error = std::move(error), info = std::move(info), silenced] {
    std::vector<AnalyticsParameter> parameters = {{"code", error.codeName}, {"message", error.message}};
    if (!info.placement.empty()) parameters.push_back({"placement", info.placement});
    Deliver(format, "display_failed", unit, silenced, std::move(parameters),
            [unit, error, info](FullscreenAdListener& l) { l.OnAdDisplayFailed(unit, error, info); });
  });
}

void LocalAdMediation::Display(uint64_t serial) {
  // The show may have ended, or another may have taken its place, since this was posted.
  if (!_show || _show->serial != serial) return;
  // The screen opens before the event goes out, so screen() already returns it inside
  // OnAdDisplayed, provided there was a scene to put it in.
  OpenScreen();
  const Show& show = *_show;
  Deliver(show.format, "displayed", show.unit, show.settings.Silences("displayed"), AdInfoParameters(show.info),
          [unit = show.unit, info = show.info](FullscreenAdListener& l) { l.OnAdDisplayed(unit, info); });
}

void LocalAdMediation::OpenScreen() {
  Engine::Scene* scene = Engine::Scene::Current();
  if (!scene) {
    // Nowhere to draw it: the ad ends as a viewer closing it at once would.
    Engine::Log::Warning(kTag + std::string("no scene to show the ad of ") + _show->unit + " in; it closes at once");
    // Posted rather than called, because Display still reads _show and delivers "displayed" after
    // this returns. An EndShow here would empty _show under it and put hidden ahead of displayed.
    MainThreadQueue::Post(this, 1, [this, serial = _show->serial] {
      if (_show && _show->serial == serial) EndShow(false);
    });
    return;
  }
  AdScreen::Settings settings{_show->format, _show->info.networkName, _show->settings.countdownSeconds,
                              _show->settings.closeableAfterSeconds, _show->settings.autoCloseSeconds};
  AdScreen::Events events;
  events.clicked = [this] {
    // The show's details are copied at the moment of the click, so the event is still complete if
    // the ad closes before it is delivered.
    MainThreadQueue::Post(this, 1, [this, format = _show->format, unit = _show->unit, info = _show->info,
                                    silenced = _show->settings.Silences("clicked")] {
      Deliver(format, "clicked", unit, silenced, AdInfoParameters(info),
              [unit, info](FullscreenAdListener& l) { l.OnAdClicked(unit, info); });
    });
  };
  events.rewardEarned = [this] { EarnReward(); };
  events.closed = [this] { EndShow(true); };
  events.gone = [this] {
    // The screen has been destroyed from outside, so both pointers are dropped before EndShow; the
    // listener still gets its hidden event.
    if (_show) _show->screen = nullptr, _show->object = nullptr;
    EndShow(false);
  };
  Engine::GameObject& object = scene->CreateGameObject("Ad Screen " + _show->unit);
  _show->object = &object;
  _show->screen = &object.AddComponent<AdScreen>(std::move(settings), std::move(events));
}

// Needs a show in progress. The earned flag is what lets EndShow pay a reward due after hidden;
// with timing "never" only the journal learns of it.
void LocalAdMediation::EarnReward() {
  Show& show = *_show;
  show.earned = true;
  Record("reward_earned", show.unit, {{"timing", show.settings.rewardTiming == RewardTiming::BeforeHidden ? "before_hidden"
                                                 : show.settings.rewardTiming == RewardTiming::AfterHidden ? "after_hidden"
                                                                                                           : "never"}});
  if (show.settings.rewardTiming == RewardTiming::BeforeHidden) PostReward(show);
}

// Copies what it needs out of the show, since EndShow passes a local that is gone before the
// callback runs.
void LocalAdMediation::PostReward(const Show& show) {
  MainThreadQueue::Post(this, 1, [this, format = show.format, unit = show.unit, info = show.info,
                                  reward = show.settings.reward, silenced = show.settings.Silences("reward")] {
    Deliver(format, "reward", unit, silenced, {{"label", reward.label}, {"amount", int64_t{reward.amount}}},
            [unit, info, reward](FullscreenAdListener& l) { l.OnAdReceivedReward(unit, reward, info); });
  });
}

// Detaches the screen's callbacks before destroying its object, so that this removal is not
// reported as a close. Does nothing when the screen is already gone.
void LocalAdMediation::RemoveScreen(Show& show) {
  if (!show.screen) return;
  show.screen->Detach();
  show.object->scene().Destroy(*show.object);
  show.screen = nullptr;
  show.object = nullptr;
}

void LocalAdMediation::EndShow(bool removeScreen) {
  if (!_show) return;
  // The show is moved out and _show emptied before the screen is touched, so a nested call returns
  // at once and hidden is posted only once. It also means a new ShowAd is no longer refused as
  // busy, even before hidden is delivered.
  Show show = std::move(*_show);
  _show.reset();
  if (removeScreen) RemoveScreen(show);
  MainThreadQueue::Post(this, 1, [this, format = show.format, unit = show.unit, info = show.info,
                                  silenced = show.settings.Silences("hidden")] {
    Deliver(format, "hidden", unit, silenced, AdInfoParameters(info),
            [unit, info](FullscreenAdListener& l) { l.OnAdHidden(unit, info); });
  });
  // Posted after hidden so that it follows it. An ad closed before its reward was earned pays
  // nothing.
  if (show.earned && show.settings.rewardTiming == RewardTiming::AfterHidden) PostReward(show);
}

}  // namespace Services
