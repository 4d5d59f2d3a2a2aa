// Ad views: banners and MRECs, their loads, refresh, impressions, clicks and their drawing.
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "services/Ads/LocalAdMediation.h"
#include "services/Ads/LocalBannerView.h"
#include "services/Local/MainThreadQueue.h"

namespace Services {
namespace {

// Log calls join this to a std::string because two plain character pointers cannot be added.
constexpr const char* kTag = "[LocalAdMediation] - ";
// Seconds from a press to the "collapsed" callback. Until then the view counts as expanded and
// ignores further presses.
constexpr double kLandingPageSeconds = 0.5;
constexpr const char* kLandingPage = "https://play.google.com/store/apps/details?id=com.local.blockpartydeluxe";

// Only a custom placement carries coordinates: custom at (10, 20) gives position=custom, x=10,
// y=20, while the two centred placements give the position name alone.
std::vector<AnalyticsParameter> PositionParameters(const AdViewPosition& position) {
  if (position.placement == AdViewPlacement::TopCenter) return {{"position", "top_center"}};
  if (position.placement == AdViewPlacement::BottomCenter) return {{"position", "bottom_center"}};
  return {{"position", "custom"}, {"x", double(position.x)}, {"y", double(position.y)}};
}

}  // namespace

// Looks a view up for the public calls below. On a miss it logs and records the call itself, with
// the format first and the result last, so a caller just returns on null. On a hit it records
// nothing and leaves that to the caller, which keeps it to one record per call.
LocalAdMediation::View* LocalAdMediation::FindView(AdFormat format, const std::string& unit, const char* kind,
                                                   std::vector<AnalyticsParameter> parameters) {
  const auto it = IsView(format) ? _views.find({format, unit}) : _views.end();
  if (it != _views.end()) return it->second.get();
  const char* refused = IsView(format) ? "ignored: no view" : "ignored: not an ad view format";
  Engine::Log::Info(kTag + std::string(kind) + " of " + unit + " (" + AdFormatLabel(format) + ") " + refused);
  parameters.insert(parameters.begin(), {"format", AdFormatLabel(format)});
  parameters.push_back({"result", refused});
  Record(kind, unit, std::move(parameters));
  return nullptr;
}

void LocalAdMediation::CreateAdView(AdFormat format, const std::string& unit, const AdViewPosition& position) {
  std::vector<AnalyticsParameter> parameters = PositionParameters(position);
  parameters.insert(parameters.begin(), {"format", AdFormatLabel(format)});
  // The format is tested before initialization, so a wrong format is reported as such even when
  // the service is not initialized yet.
  const char* refused = !IsView(format) ? "ignored: not an ad view format" : !_initialized ? "ignored: not initialized" : nullptr;
  if (refused) {
    Engine::Log::Warning(kTag + std::string("CreateAdView(") + unit + ") " + refused);
    parameters.push_back({"result", refused});
    Record("view_create", unit, std::move(parameters));
    return;
  }
  const auto key = std::make_pair(format, unit);
  // Creating a view that exists starts it afresh: the old one goes with its UI, its queued work
  // and its own extras. The load count stays, because it is kept per unit and not in the View.
  if (const auto it = _views.find(key); it != _views.end()) {
    parameters.push_back({"result", "replaced"});
    RemoveView(*it->second);
  }
  Record("view_create", unit, std::move(parameters));
  auto view = std::make_unique<View>();
  view->format = format;
  view->unit = unit;
  view->position = position;
  // The map holds the View by unique_ptr, so its address stays the same while other views come and
  // go. Queued tasks and UI events keep that raw address.
  View& made = *(_views[key] = std::move(view));
  // Loading starts at creation, before any ShowAdView. An ad that arrives while the view is hidden
  // is kept, and its impression waits for the first show.
  LoadView(made, "create");
}

void LocalAdMediation::DestroyAdView(AdFormat format, const std::string& unit) {
  View* view = FindView(format, unit, "view_destroy");
  if (!view) return;
  Record("view_destroy", unit, {{"format", AdFormatLabel(format)}});
  RemoveView(*view);
}

void LocalAdMediation::SetAdViewBackgroundColor(AdFormat format, const std::string& unit, AdViewColor color) {
  std::vector<AnalyticsParameter> parameters = {{"r", double(color.r)}, {"g", double(color.g)}, {"b", double(color.b)},
                                                {"a", double(color.a)}};
  // The parameters are passed as a copy because the success path below still needs them for its
  // own record.
  View* view = FindView(format, unit, "view_background", parameters);
  if (!view) return;
  parameters.insert(parameters.begin(), {"format", AdFormatLabel(format)});
  Record("view_background", unit, std::move(parameters));
  view->background = color;
  SyncView(*view);
}

void LocalAdMediation::ShowAdView(AdFormat format, const std::string& unit) {
  View* view = FindView(format, unit, "view_show");
  if (!view) return;
  Record("view_show", unit, {{"format", AdFormatLabel(format)}});
  // Only a change from hidden to shown starts the refresh timer. Showing a visible view again
  // would otherwise restart the interval and put off its next load.
  const bool wasShown = std::exchange(view->shown, true);
  SyncView(*view);
  PayImpression(*view);
  if (!wasShown) ScheduleRefresh(*view);
}

void LocalAdMediation::HideAdView(AdFormat format, const std::string& unit) {
  View* view = FindView(format, unit, "view_hide");
  if (!view) return;
  Record("view_hide", unit, {{"format", AdFormatLabel(format)}});
  // Hiding keeps the ad and the UI object. A load that is out still finishes, and its ad is paid
  // for when the view is shown again.
  view->shown = false;
  ++view->refreshSerial;  // a hidden view does not refresh
  SyncView(*view);
}

void LocalAdMediation::UpdateAdViewPosition(AdFormat format, const std::string& unit, const AdViewPosition& position) {
  View* view = FindView(format, unit, "view_position", PositionParameters(position));
  if (!view) return;
  std::vector<AnalyticsParameter> parameters = PositionParameters(position);
  parameters.insert(parameters.begin(), {"format", AdFormatLabel(format)});
  Record("view_position", unit, std::move(parameters));
  view->position = position;
  SyncView(*view);
}

void LocalAdMediation::StartAdViewAutoRefresh(AdFormat format, const std::string& unit) {
  View* view = FindView(format, unit, "view_refresh_start");
  if (!view) return;
  Record("view_refresh_start", unit, {{"format", AdFormatLabel(format)}});
  // Starting a running refresh must not push its next load back.
  if (!std::exchange(view->autoRefresh, true)) ScheduleRefresh(*view);
}

void LocalAdMediation::StopAdViewAutoRefresh(AdFormat format, const std::string& unit) {
  View* view = FindView(format, unit, "view_refresh_stop");
  if (!view) return;
  Record("view_refresh_stop", unit, {{"format", AdFormatLabel(format)}});
  view->autoRefresh = false;
  // Voids a refresh already queued, whose task compares its serial with this one. A load that is
  // out still delivers its ad, but no further refresh follows it.
  ++view->refreshSerial;
}

void LocalAdMediation::SetExtraParameter(const std::string& name, const std::string& value) {
  Record("extra_global", "", {{"name", name}, {"value", value}});
  SetExtra(_extras, name, value);
}

void LocalAdMediation::SetAdViewExtraParameter(AdFormat format, const std::string& unit, const std::string& name,
                                               const std::string& value) {
  View* view = FindView(format, unit, "view_extra", {{"name", name}, {"value", value}});
  if (!view) return;
  Record("view_extra", unit, {{"format", AdFormatLabel(format)}, {"name", name}, {"value", value}});
  // View extras live in the View and are read when a load starts, so a change shows from the next
  // load on and is lost when the view is removed or replaced.
  SetExtra(view->extras, name, value);
}

void LocalAdMediation::SetAdViewListener(AdFormat format, AdViewListener* listener) {
  if (!IsView(format)) {
    Engine::Log::Warning(kTag + std::string("SetAdViewListener takes ad view formats only; ") + AdFormatLabel(format) +
                         " is ignored");
    return;
  }
  // There is one listener for each format, not for each unit. The slot is read when a callback is
  // delivered, so a new listener also gets callbacks queued before it was set, and null stops
  // them. The pointer is not owned and must stay valid until it is replaced.
  _viewListeners[format == AdFormat::Banner ? 0 : 1] = listener;
}

bool LocalAdMediation::IsTablet() const { return AdViewScreenIsTablet(); }

std::optional<AdViewState> LocalAdMediation::ViewState(AdFormat format, const std::string& unit) const {
  const auto it = _views.find({format, unit});
  if (it == _views.end()) return std::nullopt;
  const View& v = *it->second;
  // The load count comes from the unit, so it goes on counting across replaced views. It is looked
  // up with find, which adds no entry, and a missing unit reads as 0 loads.
  const auto u = _units.find({format, unit});
  return AdViewState{v.shown,      v.loaded,      u == _units.end() ? 0 : u->second.loads, v.info, v.position,
                     v.background, v.autoRefresh, v.expanded};
}

std::optional<Engine::Rect> LocalAdMediation::ViewScreenRect(AdFormat format, const std::string& unit) const {
  const auto state = ViewState(format, unit);
  // The creative has a rectangle only once an ad is loaded. The strip below needs only a shown
  // view, since it is drawn without an ad too.
  if (!state || !state->shown || !state->loaded) return std::nullopt;
  return AdViewGeometryFor(format, state->position).creative;
}

std::optional<Engine::Rect> LocalAdMediation::StripScreenRect(AdFormat format, const std::string& unit) const {
  const auto state = ViewState(format, unit);
  if (!state || !state->shown) return std::nullopt;
  return AdViewGeometryFor(format, state->position).strip;
}

LocalBannerView* LocalAdMediation::ViewComponent(AdFormat format, const std::string& unit) const {
  const auto it = _views.find({format, unit});
  return it == _views.end() ? nullptr : it->second->ui;
}

// The order matters. Queued tasks and UI events hold the View's raw address, so both are cut off
// before the erase frees it. The reference passed in is dangling once this returns.
void LocalAdMediation::RemoveView(View& view) {
  MainThreadQueue::Cancel(&view);
  RemoveViewUi(view);
  _views.erase({view.format, view.unit});
}

// Starts one load and decides its outcome at once; the result arrives later through the queue. In
// the meantime the ad already up stays loaded and visible.
void LocalAdMediation::LoadView(View& view, const char* reason) {
  Unit& u = UnitOf(view.format, view.unit);
  std::vector<AnalyticsParameter> parameters = {{"format", AdFormatLabel(view.format)}, {"reason", reason}};
  for (const auto& [name, value] : u.extras) parameters.push_back({"extra." + name, value});
  for (const auto& [name, value] : view.extras) parameters.push_back({"view_extra." + name, value});
  Record("view_load", view.unit, std::move(parameters));
  const AdUnitBehaviour settings = _behaviour.For(view.format, view.unit);
  // Load numbers start at 0 and belong to the unit, so a replaced view carries on where the old
  // one stopped: after loads 0 and 1 the new view's first load is 2.
  const int load = u.loads++;
  const AdLoadStep step = NextLoadStep(settings, load);
  view.loading = true;
  ++view.refreshSerial;  // no refresh while a load is out
  View* v = &view;
  if (step == AdLoadStep::Never) {
    // The network never answers: as a real view does, it gives the load up after an interval
    // and refreshes on, keeping the ad up.
    MainThreadQueue::PostAfterSeconds(v, settings.refreshSeconds, [this, v] { LoseViewLoad(*v); });
    return;
  }
  // The step and the load number are fixed now and travel with the task, while FinishViewLoad
  // reads the unit's settings again when it runs.
  MainThreadQueue::PostAfterSeconds(v, Draw(settings.loadLatencyMin, settings.loadLatencyMax),
                                    [this, v, step, load] { FinishViewLoad(*v, step, load); });
}

// The listener hears nothing of a lost load. With a refresh interval of 30 seconds, a load begun
// at 0 is given up at 30 and the next starts at 60, if the view is shown and refreshing.
void LocalAdMediation::LoseViewLoad(View& view) {
  Engine::Log::Info(kTag + std::string("the load of ") + view.unit + " got no answer; it is given up");
  Record("view_load_lost", view.unit, {{"format", AdFormatLabel(view.format)}});
  view.loading = false;
  ScheduleRefresh(view);
}

void LocalAdMediation::FinishViewLoad(View& view, AdLoadStep step, int load) {
  const AdUnitBehaviour settings = _behaviour.For(view.format, view.unit);
  // This must be cleared before ScheduleRefresh, which posts nothing while a load is out. The
  // interval thus runs from the end of the load, failed or not.
  view.loading = false;
  ScheduleRefresh(view);
  if (step == AdLoadStep::Fail) {  // the ad up, if any, stays
    DeliverView(view, "load_failed", settings.Silences("load_failed"),
                {{"code", settings.failure.codeName}, {"message", settings.failure.message}},
                [unit = view.unit, error = settings.failure](AdViewListener& l) { l.OnAdLoadFailed(unit, error); });
    return;
  }
  view.loaded = true;
  view.info = MakeInfo(view.format, view.unit, settings, load);
  // A new ad owes a new impression, even if the one before it was already paid. It is paid now if
  // the view is shown, otherwise by the next ShowAdView.
  view.impressionPaid = false;
  SyncView(view);
  if (view.shown) PayImpression(view);
  // The revenue callback is only queued above, while this one runs at once, so the listener hears
  // of the load before the payment.
  DeliverView(view, "loaded", settings.Silences("loaded"), AdInfoParameters(view.info),
              [unit = view.unit, info = view.info](AdViewListener& l) { l.OnAdLoaded(unit, info); });
}

void LocalAdMediation::PayImpression(View& view) {
  if (!view.loaded || view.impressionPaid) return;
  // Set before the callback is queued, so that hiding and showing the view again in between cannot
  // pay for the same ad twice.
  view.impressionPaid = true;
  View* v = &view;
  const bool silenced = _behaviour.For(view.format, view.unit).Silences("revenue");
  // The ad's info is copied into the task, so a refresh that lands first does not change which ad
  // is reported as paid.
  MainThreadQueue::Post(v, 1, [this, v, info = view.info, silenced] {
    DeliverView(*v, "revenue", silenced, AdInfoParameters(info),
                [unit = v->unit, info](AdViewListener& l) { l.OnAdRevenuePaid(unit, info); });
  });
}

void LocalAdMediation::ScheduleRefresh(View& view) {
  // The serial moves on even if nothing is posted, which leaves at most one valid refresh. If this
  // call posts with serial 5 and HideAdView then makes it 6, the task finds 6 instead of 5 and
  // loads nothing.
  const uint64_t serial = ++view.refreshSerial;
  if (!view.shown || !view.autoRefresh || view.loading) return;
  View* v = &view;
  MainThreadQueue::PostAfterSeconds(v, _behaviour.For(view.format, view.unit).refreshSeconds, [this, v, serial] {
    if (v->refreshSerial == serial) LoadView(*v, "refresh");
  });
}

void LocalAdMediation::ClickView(View& view) {
  if (view.expanded) {
    Engine::Log::Info(kTag + std::string("a press on ") + view.unit + " while its landing page is open is ignored");
    return;
  }
  view.expanded = true;
  Engine::Log::Info(kTag + std::string("the ad of ") + view.unit + " would open " + kLandingPage);
  const AdUnitBehaviour settings = _behaviour.For(view.format, view.unit);
  View* v = &view;
  const AdInfo info = view.info;
  // Makes the queued task for one callback. The settings are held by reference only while this
  // function runs; the task itself carries copies of the silenced flag and the info, so all three
  // callbacks name the ad that was pressed.
  const auto post = [this, v, info, &settings](const char* callback, void (AdViewListener::*event)(const std::string&, const AdInfo&)) {
    return [this, v, info, callback, event, silenced = settings.Silences(callback)] {
      // Cleared ahead of delivery, so a silenced "collapsed" callback still lets the view take
      // presses again.
      if (std::string(callback) == "collapsed") v->expanded = false;
      DeliverView(*v, callback, silenced, AdInfoParameters(info),
                  [unit = v->unit, info, event](AdViewListener& l) { (l.*event)(unit, info); });
    };
  };
  MainThreadQueue::Post(v, 1, post("clicked", &AdViewListener::OnAdClicked));
  MainThreadQueue::Post(v, 1, post("expanded", &AdViewListener::OnAdExpanded));
  MainThreadQueue::PostAfterSeconds(v, kLandingPageSeconds, post("collapsed", &AdViewListener::OnAdCollapsed));
}

// Note logs the callback and decides whether it goes out; a false result stops it here. The view
// is not read after the listener returns, because a callback may call DestroyAdView and free it.
void LocalAdMediation::DeliverView(const View& view, const char* callback, bool silenced,
                                   std::vector<AnalyticsParameter> parameters, const ViewCall& call) {
  if (!Note(callback, view.unit, silenced, std::move(parameters))) return;
  if (AdViewListener* listener = _viewListeners[view.format == AdFormat::Banner ? 0 : 1]) call(*listener);
}

// Brings the UI in line with the View's state. The UI object is made late, on the first sync with
// the view shown and a scene present; without a scene the state is kept and a later sync tries
// again.
void LocalAdMediation::SyncView(View& view) {
  const LocalBannerView::Look look{view.format, view.position, view.background, view.shown, view.loaded, view.info.networkName};
  if (view.ui) return view.ui->SetLook(look);
  Engine::Scene* scene = Engine::Scene::Current();
  if (!view.shown || !scene) return;
  View* v = &view;
  LocalBannerView::Events events;
  events.clicked = [this, v] { ClickView(*v); };
  // When a scene takes the UI object down with it, the pointers are cleared, and the next sync of
  // a shown view builds a new one in the scene current by then.
  events.gone = [v] { v->ui = nullptr, v->object = nullptr; };
  view.object = &scene->CreateGameObject(std::string("Ad View ") + AdFormatLabel(view.format) + " " + view.unit);
  view.ui = &view.object->AddComponent<LocalBannerView>(look, std::move(events));
}

void LocalAdMediation::RemoveViewUi(View& view) {
  if (!view.ui) return;
  // Detaching first keeps the component's OnDestroy from calling back into a View that RemoveView
  // is about to free.
  view.ui->Detach();
  view.object->scene().Destroy(*view.object);
  view.ui = nullptr;
  view.object = nullptr;
}

}  // namespace Services
