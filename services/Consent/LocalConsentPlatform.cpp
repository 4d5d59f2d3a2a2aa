/*
 * Plays the consent platform locally: an update learns the country, a load hands out a form, and
 * the form puts a dialog in the current scene and stores its answer as preference keys. The
 * consent status is worked out on demand from those keys and the last successful update, so it has
 * no field of its own. Replies to callers go through MainThreadQueue under the object that posts
 * them, and each destructor cancels its own, so no queued callback meets a dead object. A load is
 * refused until an update has succeeded in a regulated country.
 */
#include "services/Consent/LocalConsentPlatform.h"

#include <algorithm>
#include <array>

#include "engine/platform/AppInfo.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Log.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "services/Consent/ConsentFormDialog.h"
#include "services/Consent/TcfKeys.h"
#include "services/Local/MainThreadQueue.h"
#include "services/Local/ZUBNativeMiscAndroid.h"

namespace Services {
namespace {

constexpr const char* kTag = "[LocalConsentPlatform] - ";

// The EEA, the United Kingdom and Switzerland.
constexpr std::array<const char*, 32> kRegulated = {"AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE",
                                                    "GR", "HU", "IE", "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT",
                                                    "RO", "SK", "SI", "ES", "SE", "IS", "LI", "NO", "GB", "CH"};

// The TC string itself marks that an answer exists; there is no separate flag to keep in step.
// With the preferences closed this counts as no answer.
bool AnswerStored() {
  return Engine::Preferences::IsOpen() && !Engine::Preferences::GetString("IABTCF_TCString").empty();
}

// One form: shows once, writes the keys on the answer whether or not anyone still holds the form.
class LocalConsentForm final : public ConsentForm, public std::enable_shared_from_this<LocalConsentForm> {
 public:
  // What a form needs to handle its answer, held by value so that the dialog can carry its own
  // copy and finish without the form or the platform.
  struct Context {
    std::shared_ptr<ServiceJournal> journal;
    std::optional<ConsentAnswer> autoAnswer;
    double autoAfterSeconds = 0.5;
    std::function<int64_t()> clock;
    std::string country;
  };
  explicit LocalConsentForm(Context context) : _context(std::move(context)) {}
  // Cancels a dismissal still queued, so a caller that wants `dismissed` to run must hold the form
  // until it has.
  ~LocalConsentForm() override { MainThreadQueue::Cancel(this); }

  void Show(std::function<void(std::optional<ConsentFormError>)> dismissed) override {
    Engine::Scene* scene = Engine::Scene::Current();
    // A form that was shown already is refused as such even when there is no scene. A refusal for
    // want of a scene leaves `_shown` false, so the same form can be tried again later.
    const char* refused = _shown ? "this form was shown already" : !scene ? "no scene to show the form in" : nullptr;
    if (refused) {
      Engine::Log::Warning(kTag + std::string("Show: ") + refused);
      ConsentFormError error{_shown ? LocalConsentPlatform::kErrorAlreadyUsed : LocalConsentPlatform::kErrorNoScene, refused};
      // Posted rather than called, so `dismissed` never runs inside Show, whichever way it ends.
      MainThreadQueue::Post(this, 1, [dismissed = std::move(dismissed), error] {
        if (dismissed) dismissed(error);
      });
      return;
    }
    _shown = true;
    _dismissed = std::move(dismissed);
    if (_context.journal) _context.journal->Append("consent", "form_shown", "", {{"country", _context.country}});
    Engine::GameObject& object = scene->CreateGameObject("Consent Form");
    // The dialog holds the form weakly, so it does not keep it alive. This needs the form to be
    // owned by a shared_ptr, as LoadConsentForm makes it; otherwise the lock fails and no
    // dismissal follows.
    object.AddComponent<ConsentFormDialog>(
        [context = _context, form = weak_from_this(), object = &object](ConsentAnswer answer) {
          // The keys are written first, so they are in place by the time the dismissal callback
          // reads them.
          Answered(context, answer);
          object->scene().Destroy(*object);
          if (auto alive = form.lock()) alive->Dismiss();
        },
        _context.autoAnswer, _context.autoAfterSeconds);
  }

 private:
  // Static, so it works from the context alone when the form is gone. A write that fails is
  // journaled as stored "false", and the form closes as usual.
  static void Answered(const Context& context, const ConsentAnswer& answer) {
    const int64_t now = context.clock ? context.clock() : Engine::Clock::NowMillis();
    const bool stored = WriteTcfKeys(answer, context.country, Engine::AppInfo::languageCode(), now);
    if (!context.journal) return;
    // Choices share one label and put the list in "purposes". For purposes 1 and 3 the record
    // holds "choices", "1,3", consents "10100000000" and legitimate interests "01000011110".
    context.journal->Append("consent", "answer", answer.kind == ConsentAnswer::Kind::Choices ? "choices" : answer.Text(),
                            {{"purposes", answer.Text()},
                             {"consents", FlagString(answer.Consents())},
                             {"legitimate_interests", FlagString(answer.LegitimateInterests())},
                             {"stored", stored ? "true" : "false"}});
  }
  void Dismiss() {
    // Moving the callback out leaves `_dismissed` empty, so it cannot be delivered twice.
    MainThreadQueue::Post(this, 1, [dismissed = std::exchange(_dismissed, nullptr)] {
      if (dismissed) dismissed(std::nullopt);
    });
  }

  Context _context;
  bool _shown = false;
  std::function<void(std::optional<ConsentFormError>)> _dismissed;
};

}  // namespace

// The match is exact: "DE" is found, "de" is not, and the empty country of a locale without one
// counts as unregulated.
bool ConsentRegulatedCountry(const std::string& country) {
  return std::find(kRegulated.begin(), kRegulated.end(), country) != kRegulated.end();
}

const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::NotRequired: return "not_required";
    case ConsentStatus::Required: return "required";
    case ConsentStatus::Obtained: return "obtained";
    default: return "unknown";
  }
}

std::string LocalConsentPlatform::DeviceCountry() { return ZUBNativeMiscAndroid::CountryOf(Engine::AppInfo::cultureName()); }

LocalConsentPlatform::LocalConsentPlatform(std::shared_ptr<ServiceJournal> journal, LocalConsentSettings settings)
    : _journal(std::move(journal)), _settings(std::move(settings)) {}

// Drops replies still queued, whose lambdas use `this`; their callers then hear nothing.
LocalConsentPlatform::~LocalConsentPlatform() { MainThreadQueue::Cancel(this); }

void LocalConsentPlatform::RequestConsentInfoUpdate(const ConsentRequestParameters& parameters,
                                                    std::function<void()> succeeded,
                                                    std::function<void(ConsentFormError)> failed) {
  const std::vector<AnalyticsParameter> asked = {{"under_age", parameters.tagForUnderAgeOfConsent ? "true" : "false"}};
  // Checked before the failure count, so a request that never completes uses up none of the
  // injected failures.
  if (_settings.updateNeverCompletes) {
    auto never = asked;
    never.push_back({"result", "never_completes"});
    return Record("info_update", std::move(never));
  }
  // Decided at the call and not at the reply: with updateFailures at 1, two requests made in the
  // same frame fail and succeed in the order they were made.
  const bool fails = _settings.updateFailures > 0;
  if (fails) --_settings.updateFailures;
  // At least one frame, so that a latency of 0 or less still does not call back from inside the
  // request.
  MainThreadQueue::Post(this, std::max(1, _settings.latencyFrames),
                        [this, fails, asked, succeeded = std::move(succeeded), failed = std::move(failed)] {
    // The lambda's captures are const, so the list is copied before results are added.
    auto parameters = asked;
    if (fails) {
      parameters.push_back({"result", "failed"});
      Record("info_update", std::move(parameters));
      if (failed) failed({kErrorNetwork, "Error making request: the consent server could not be reached"});
      return;
    }
    // Set before the record below, because GetConsentStatus answers Unknown until then unless an
    // answer is stored. A failed update leaves this and `_country` as the last success set them.
    _updated = true;
    _country = DeviceCountry();
    parameters.push_back({"result", "success"});
    parameters.push_back({"country", _country});
    parameters.push_back({"status", ConsentStatusName(GetConsentStatus())});
    // Recorded before the callback, which may go straight on to load a form; the journal then
    // keeps the order of events.
    Record("info_update", std::move(parameters));
    if (succeeded) succeeded();
  });
}

// A stored answer plays no part here, so a player who has answered can still be shown the form
// again.
bool LocalConsentPlatform::IsConsentFormAvailable() const { return _updated && ConsentRegulatedCountry(_country); }

// A stored answer comes first, so the status is Obtained even before the first update and whatever
// the country.
ConsentStatus LocalConsentPlatform::GetConsentStatus() const {
  if (AnswerStored()) return ConsentStatus::Obtained;
  if (!_updated) return ConsentStatus::Unknown;
  return ConsentRegulatedCountry(_country) ? ConsentStatus::Required : ConsentStatus::NotRequired;
}

void LocalConsentPlatform::LoadConsentForm(std::function<void(std::shared_ptr<ConsentForm>)> loaded,
                                           std::function<void(ConsentFormError)> failed) {
  // Points to a string literal, so the queued lambda can still use it a frame later.
  const char* refusal = !IsConsentFormAvailable() ? "no form is available" : nullptr;
  // A refused load does not count against loadFailures; it waits for a load that would have
  // succeeded.
  const bool injected = !refusal && _settings.loadFailures > 0;
  if (injected) --_settings.loadFailures;
  Record("form_load", {{"result", refusal ? refusal : injected ? "failed" : "success"}});
  MainThreadQueue::Post(this, 1, [this, refusal, injected, loaded = std::move(loaded), failed = std::move(failed)] {
    if (refusal || injected) {
      if (failed) failed({refusal ? kErrorInternal : kErrorNetwork, refusal ? refusal : "the form could not be loaded"});
      return;
    }
    // Each load makes a new form, since a form shows once. Settings and country are copied as they
    // stand at the reply.
    LocalConsentForm::Context context{_journal, _settings.answer, _settings.answerAfterSeconds, _settings.clock, _country};
    if (loaded) loaded(std::make_shared<LocalConsentForm>(std::move(context)));
  });
}

// The journal may be null, in which case nothing is recorded.
void LocalConsentPlatform::Record(const char* kind, std::vector<AnalyticsParameter> parameters) {
  if (_journal) _journal->Append("consent", kind, "", std::move(parameters));
}

}  // namespace Services
