#pragma once
// A reader of the IAB TCF v2 core segment, written from the standard's field table (not from
// the encoder), for the tests: base64url (padding optional), then the fields in order, with
// both vendor encodings (bit field and ranges) and the publisher restrictions skipped over.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ServiceTests {

struct DecodedTc {
  int version = 0;
  int64_t created = 0, lastUpdated = 0;
  int cmpId = 0, cmpVersion = 0, consentScreen = 0;
  std::string consentLanguage;
  int vendorListVersion = 0, tcfPolicyVersion = 0;
  bool isServiceSpecific = false, useNonStandardTexts = false;
  std::vector<int> specialFeatures, purposesConsent, purposesLI;  // the numbers set
  bool purposeOneTreatment = false;
  std::string publisherCC;
  int maxVendorConsent = 0, maxVendorLI = 0;
  std::vector<int> vendorConsents, vendorLI;
  int numPubRestrictions = -1;
};

class TcBits {
 public:
  explicit TcBits(const std::string& text) {
    for (char c : text) {
      int v = c >= 'A' && c <= 'Z' ? c - 'A' : c >= 'a' && c <= 'z' ? c - 'a' + 26 : c >= '0' && c <= '9' ? c - '0' + 52
              : c == '-' ? 62 : c == '_' ? 63 : c == '=' ? -2 : -1;
      if (v == -2) break;
      if (v < 0) _bad = true;
      for (int b = 5; b >= 0; --b) _bits.push_back((v >> b) & 1);
    }
  }
  bool bad() const { return _bad || _pos > _bits.size(); }
  int64_t Int(int n) {
    int64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 1 | (_pos < _bits.size() ? _bits[_pos] : 0), ++_pos;
    return v;
  }
  std::vector<int> Set(int n) {
    std::vector<int> set;
    for (int i = 1; i <= n; ++i)
      if (Int(1)) set.push_back(i);
    return set;
  }
  std::string Letters() {
    std::string s;
    for (int i = 0; i < 2; ++i) s += char('A' + Int(6));
    return s;
  }
  // MaxVendorId, IsRangeEncoding, then the bit field or the ranges.
  std::vector<int> Vendors(int& maxVendor) {
    maxVendor = int(Int(16));
    if (!Int(1)) return Set(maxVendor);
    std::vector<int> set;
    for (int64_t entries = Int(12); entries > 0; --entries) {
      const bool range = Int(1);
      const int start = int(Int(16)), end = range ? int(Int(16)) : start;
      for (int v = start; v <= end; ++v) set.push_back(v);
    }
    return set;
  }

 private:
  std::vector<int> _bits;
  size_t _pos = 0;
  bool _bad = false;
};

inline std::optional<DecodedTc> DecodeTc(const std::string& text) {
  TcBits in(text.substr(0, text.find('.')));  // the core segment only
  DecodedTc tc;
  tc.version = int(in.Int(6));
  tc.created = in.Int(36);
  tc.lastUpdated = in.Int(36);
  tc.cmpId = int(in.Int(12));
  tc.cmpVersion = int(in.Int(12));
  tc.consentScreen = int(in.Int(6));
  tc.consentLanguage = in.Letters();
  tc.vendorListVersion = int(in.Int(12));
  tc.tcfPolicyVersion = int(in.Int(6));
  tc.isServiceSpecific = in.Int(1);
  tc.useNonStandardTexts = in.Int(1);
  tc.specialFeatures = in.Set(12);
  tc.purposesConsent = in.Set(24);
  tc.purposesLI = in.Set(24);
  tc.purposeOneTreatment = in.Int(1);
  tc.publisherCC = in.Letters();
  tc.vendorConsents = in.Vendors(tc.maxVendorConsent);
  tc.vendorLI = in.Vendors(tc.maxVendorLI);
  tc.numPubRestrictions = int(in.Int(12));
  if (in.bad()) return std::nullopt;
  return tc;
}

}  // namespace ServiceTests
