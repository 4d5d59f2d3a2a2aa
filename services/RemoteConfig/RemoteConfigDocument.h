#pragma once
// The remote configuration document as the local service reads it, from a server or a file:
// one JSON object of key -> text. A number or a bool is taken as its JSON text ("42", "1.5",
// "true"); any other value (null, an array, an object) refuses the whole document, so a
// half-understood configuration never becomes active.
// Depends on: nothing of ours.
#include <map>
#include <string>

namespace Services {

using RemoteConfigValues = std::map<std::string, std::string>;

// True with `values` filled; false with a sentence in `error` (and `values` untouched).
bool ParseRemoteConfigDocument(const std::string& text, RemoteConfigValues& values, std::string& error);

}  // namespace Services
