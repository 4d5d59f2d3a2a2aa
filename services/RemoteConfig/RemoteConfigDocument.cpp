#include "services/RemoteConfig/RemoteConfigDocument.h"

#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

namespace Services {

bool ParseRemoteConfigDocument(const std::string& text, RemoteConfigValues& values, std::string& error) {
  const nlohmann::json document = nlohmann::json::parse(text, nullptr, false);
  if (document.is_discarded()) {
    error = "the document is not JSON";
    return false;
  }
  if (!document.is_object()) {
    error = std::string("the document is a JSON ") + document.type_name() + ", not an object of key -> text";
    return false;
  }
  RemoteConfigValues parsed;
  for (const auto& [key, value] : document.items()) {
    if (value.is_string()) {
      parsed[key] = value.get<std::string>();
    } else if (value.is_number() || value.is_boolean()) {
      parsed[key] = value.dump();
    } else {
      error = "the value of \"" + key + "\" is a JSON " + value.type_name() + ", not text, a number or a bool";
      return false;
    }
  }
  values = std::move(parsed);
  return true;
}

bool ReadSmallFile(const std::filesystem::path& file, size_t maxBytes, std::string& text, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = file.string() + (std::filesystem::exists(file, ec) ? " is not a regular file" : " does not exist");
    return false;
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec || size > maxBytes) {
    error = ec ? file.string() + " cannot be read: " + ec.message()
               : file.string() + " holds " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " allowed";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file.string() + " cannot be opened";
    return false;
  }
  std::string read(std::istreambuf_iterator<char>(in), {});
  // Checked again after reading: the file may have grown in between.
  if (read.size() > maxBytes) {
    error = file.string() + " holds more than the " + std::to_string(maxBytes) + " bytes allowed";
    return false;
  }
  text = std::move(read);
  return true;
}

}  // namespace Services
