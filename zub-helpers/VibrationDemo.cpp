/*
 * Forwards each parameterless operation to Haptics::PlayHaptic with one fixed haptic type, so a
 * button can trigger that type without passing an argument; it keeps no state.
 */
#include "zub-helpers/VibrationDemo.h"

#include "zub-helpers/Haptics.h"

void VibrationDemo::PlaySoft() { Haptics::PlayHaptic(HapticType::Soft); }
void VibrationDemo::PlayLight() { Haptics::PlayHaptic(HapticType::Light); }
void VibrationDemo::PlayMedium() { Haptics::PlayHaptic(HapticType::Medium); }
void VibrationDemo::PlayHeavy() { Haptics::PlayHaptic(HapticType::Heavy); }
void VibrationDemo::PlayRigid() { Haptics::PlayHaptic(HapticType::Rigid); }
void VibrationDemo::PlayDouble() { Haptics::PlayHaptic(HapticType::Double); }
void VibrationDemo::PlayError() { Haptics::PlayHaptic(HapticType::Error); }
