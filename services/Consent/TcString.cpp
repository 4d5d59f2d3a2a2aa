/*
 * Packs a TcCore into the text form of a TC string. EncodeTcString pushes the fields one after
 * another into a BitWriter, which turns the collected bits into base64url at the end. Nothing in
 * the output marks where a field starts, so the order and width of each write are the format
 * itself.
 */
#include "services/Consent/TcString.h"

#include <algorithm>

namespace Services {
namespace {

class BitWriter {
 public:
  // Keeps the low `bits` bits, highest first: Put(5, 6) adds 000101. A value too large for its
  // field loses its upper bits without an error.
  void Put(uint64_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) _bits.push_back(((value >> i) & 1) != 0);
  }
  // Writes exactly `bits` flags: a short list is filled up with zeros and a longer one cut off, so
  // 11 purposes in a field of 24 end in 13 zeros.
  void Flags(const std::vector<bool>& flags, size_t bits) {
    for (size_t i = 0; i < bits; ++i) _bits.push_back(i < flags.size() && flags[i]);
  }
  // Two letters, each its offset from 'A' in 6 bits; anything else reads as "AA".
  void Letters(const std::string& code) {
    const bool valid = code.size() == 2 && std::all_of(code.begin(), code.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    // "DE" gives 3 and 4, that is 000011 000100.
    for (int i = 0; i < 2; ++i) Put(valid ? uint64_t(code[i] - 'A') : 0, 6);
  }
  // Base64url of the bits padded with zeros to whole bytes, without "=".
  std::string Base64Url() const {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::vector<bool> bits = _bits;
    // Bytes first, then sextets: 10 bits grow to 16, then to 18, and give 3 characters.
    bits.resize((bits.size() + 7) / 8 * 8, false);
    bits.resize((bits.size() + 5) / 6 * 6, false);  // the last character's spare bits
    std::string out;
    for (size_t i = 0; i < bits.size(); i += 6) {
      int sextet = 0;
      for (size_t b = 0; b < 6; ++b) sextet = sextet << 1 | int(bits[i + b]);
      out += kAlphabet[sextet];
    }
    return out;
  }

 private:
  std::vector<bool> _bits;
};

void Vendors(BitWriter& writer, const std::vector<bool>& vendors) {
  writer.Put(vendors.size(), 16);  // MaxVendorId
  writer.Put(0, 1);                // IsRangeEncoding: a bit field follows
  writer.Flags(vendors, vendors.size());
}

}  // namespace

std::string EncodeTcString(const TcCore& core) {
  // Version 2 fills the first six bits, so with the default version the text starts with "C".
  BitWriter w;
  w.Put(uint64_t(core.version), 6);
  w.Put(uint64_t(core.createdDeciseconds), 36);
  w.Put(uint64_t(core.lastUpdatedDeciseconds), 36);
  w.Put(uint64_t(core.cmpId), 12);
  w.Put(uint64_t(core.cmpVersion), 12);
  w.Put(uint64_t(core.consentScreen), 6);
  w.Letters(core.consentLanguage);
  w.Put(uint64_t(core.vendorListVersion), 12);
  w.Put(uint64_t(core.tcfPolicyVersion), 6);
  w.Put(core.isServiceSpecific, 1);
  w.Put(core.useNonStandardTexts, 1);
  w.Flags(core.specialFeatureOptIns, 12);
  w.Flags(core.purposesConsent, 24);
  w.Flags(core.purposesLITransparency, 24);
  w.Put(core.purposeOneTreatment, 1);
  w.Letters(core.publisherCC);
  Vendors(w, core.vendorConsents);
  Vendors(w, core.vendorLegitimateInterests);
  w.Put(0, 12);  // NumPubRestrictions
  return w.Base64Url();
}

std::string FlagString(const std::vector<bool>& flags) {
  std::string out;
  for (bool flag : flags) out += flag ? '1' : '0';
  return out;
}

}  // namespace Services
