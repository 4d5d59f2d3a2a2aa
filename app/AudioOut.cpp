/*
 * Passes each frame's length to a recorder on the shared mixer, and turns the sound and haptic
 * records into JSON. Open makes the recorder, Frame or the callback from Hook advances it, and
 * Finish closes it; while there is no recorder, Frame does nothing and Finish succeeds. The two
 * state functions read global managers and need no open recording.
 */
#include "app/AudioOut.h"

#include <cstdio>

#include "engine/audio/AudioMixer.h"
#include "zub-helpers/Haptics.h"
#include "zub-helpers/SoundManager.h"
#include "zub-helpers/VibrationManagers.h"

namespace App {

bool AudioOut::Open(const std::string& path) {
  if (path.empty()) return true;
  auto recorder = std::make_unique<Engine::AudioRecorder>(Engine::AudioMixer::Shared());
  std::string error;
  // The recorder becomes a member only once its file is open, so after a failure Hook stays empty
  // and Finish has nothing to report.
  if (!recorder->Open(path, error)) {
    std::fprintf(stderr, "blockpuzzle: --audio-out %s not written: %s\n", path.c_str(), error.c_str());
    return false;
  }
  _recorder = std::move(recorder);
  _path = path;
  return true;
}

void AudioOut::Frame(float seconds) {
  if (_recorder) _recorder->Frame(seconds);
}

std::function<void(float)> AudioOut::Hook() {
  if (!_recorder) return {};
  // The callback holds a plain pointer to this object, which must stay alive and in place while it
  // is used. After Finish it may still be called and does nothing.
  return [this](float seconds) { Frame(seconds); };
}

bool AudioOut::Finish() {
  if (!_recorder) return true;
  std::string error;
  const bool ok = _recorder->Close(&error);
  _recorder.reset();
  if (!ok) std::fprintf(stderr, "blockpuzzle: --audio-out %s not written: %s\n", _path.c_str(), error.c_str());
  return ok;
}

nlohmann::ordered_json SoundPlayedState() {
  nlohmann::ordered_json byClip = nlohmann::ordered_json::object();
  for (const auto& [clip, count] : SoundManager::StartedByClip()) byClip[clip] = count;
  nlohmann::ordered_json recent = nlohmann::ordered_json::array();
  for (const auto& s : SoundManager::RecentStarts()) recent.push_back({{"clip", s.clip}, {"frame", s.frame}});
  nlohmann::ordered_json state;
  state["enabled"] = SoundManager::SoundEnabled();
  state["started"] = SoundManager::StartedCount();
  state["byClip"] = byClip;
  state["recent"] = recent;
  return state;
}

nlohmann::ordered_json HapticsPlayedState() {
  // The cast also gives null for a null manager; each type is then still listed, with a count of
  // 0.
  const auto* desktop = dynamic_cast<const DefaultVibrationManager*>(Haptics::vibrationManager());
  nlohmann::ordered_json byType = nlohmann::ordered_json::object();
  for (int i = 0; i < kHapticTypeCount; ++i) {
    const auto type = static_cast<HapticType>(i);
    byType[HapticTypeName(type)] = desktop ? desktop->Count(type) : 0;
  }
  nlohmann::ordered_json recent = nlohmann::ordered_json::array();
  if (desktop)
    for (const auto& s : desktop->Recent()) recent.push_back({{"type", HapticTypeName(s.type)}, {"frame", s.frame}});
  nlohmann::ordered_json state;
  state["enabled"] = Haptics::_hapticsEnabled;
  state["manager"] = Haptics::isInitialized();
  state["signals"] = desktop ? desktop->Total() : 0;
  state["byType"] = byType;
  state["recent"] = recent;
  return state;
}

}  // namespace App
