/*
 * Saves generated sprites and clips to one binary file and restores them. Write serialises them
 * through a Writer into a payload, hashes it and puts a fixed-size header in front. Read checks
 * that header, then decodes the payload through a Reader into local lists and hands them over only
 * once everything has parsed. Nothing in the payload tags its fields, so each Put function and its
 * Get counterpart must keep the same order and types.
 */
#include "engine/art/AssetCache.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "engine/art/GeneratedAssets.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Log.h"

namespace Engine::Art {

namespace {

// Layout: header (magic, format, byte-order mark, key, payload size, payload hash), then the
// payload: the sprites (name, size, rect, pixels per unit, pivot, border, RGBA rows) and the
// clips (name, sample rate, samples).
constexpr char kMagic[8] = {'B', 'P', 'G', 'E', 'N', 'A', 'R', 'T'};
// Raise this when the header or payload layout changes: Read turns down any other number, but
// would decode an old layout under the same number as if it were the new one.
constexpr uint32_t kFormat = 1;
constexpr uint32_t kByteOrder = 0x01020304;  // a file from a machine of the other order fails this
// 8 + 4 + 4 + 8 + 8 + 8 = 40 bytes. It must match both what Write puts in the header and what Read
// takes out.
constexpr size_t kHeaderSize = sizeof kMagic + 4 + 4 + 8 + 8 + 8;
// With both sides capped at 16384, a sprite's pixels take at most 2^14 * 2^14 * 4 = 2^30 bytes, so
// the size check in GetSprite cannot overflow.
constexpr int kMaxSide = 1 << 14;
constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

// Spreads the input bits over the whole word. The xor-shifts and odd multiplications are all
// reversible, so different inputs never give the same output.
uint64_t Mix(uint64_t h) {
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 33);
}

class Writer {
 public:
  template <typename T>
  void Put(T value) {
    // Copies the value's memory as it is, in the machine's byte order. T's width is its width in
    // the file, which is why callers cast to fixed-size types.
    Bytes(&value, sizeof value);
  }
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    _out.insert(_out.end(), p, p + size);
  }
  // A 32-bit length, then the characters without a terminator: "ab" takes 4 + 2 = 6 bytes.
  void String(const std::string& s) {
    Put(uint32_t(s.size()));
    Bytes(s.data(), s.size());
  }
  std::vector<uint8_t>& bytes() { return _out; }

 private:
  std::vector<uint8_t> _out;
};

// Reads with bounds checks: past the end it fails and yields zeros from then on.
class Reader {
 public:
  // Borrows the buffer, which must outlive the Reader.
  Reader(const uint8_t* data, size_t size) : _p(data), _left(size) {}
  template <typename T>
  T Get() {
    T value{};
    Bytes(&value, sizeof value);
    return value;
  }
  bool Bytes(void* out, size_t size) {
    // Failure is sticky and moves nothing, so a caller can read a run of fields and test ok() once
    // at the end.
    if (!_ok || size > _left) return _ok = false;
    std::memcpy(out, _p, size);
    _p += size;
    _left -= size;
    return true;
  }
  std::string String() {
    const uint32_t size = Get<uint32_t>();
    // The length is checked before the string is built, as the constructor would otherwise read
    // beyond the buffer.
    if (!_ok || size > _left) {
      _ok = false;
      return {};
    }
    std::string s(reinterpret_cast<const char*>(_p), size);
    _p += size;
    _left -= size;
    return s;
  }
  bool ok() const { return _ok; }
  size_t left() const { return _left; }

 private:
  const uint8_t* _p;
  size_t _left;
  bool _ok = true;
};

void PutSprite(Writer& w, const Sprite& s) {
  const Texture& t = *s.texture();
  w.String(s.name());
  w.Put(int32_t(t.width()));
  w.Put(int32_t(t.height()));
  const Rect r = s.rect();
  for (float f : {r.x, r.y, r.width, r.height, s.pixelsPerUnit(), s.pivot().x, s.pivot().y, s.border().left,
                  s.border().bottom, s.border().right, s.border().top})
    w.Put(f);
  // Rows go out one by one because the pitch may be larger than width * 4; any padding stays out
  // of the file.
  for (int y = 0; y < t.height(); ++y) w.Bytes(t.pixels() + size_t(y) * size_t(t.pitch()), size_t(t.width()) * 4);
}

std::unique_ptr<Sprite> GetSprite(Reader& r) {
  const std::string name = r.String();
  const int32_t width = r.Get<int32_t>(), height = r.Get<int32_t>();
  float f[11];
  for (float& v : f) v = r.Get<float>();
  // Tested before the texture is allocated. The pixel bytes must all be there, so the row reads
  // below cannot fail.
  if (!r.ok() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      r.left() < size_t(width) * size_t(height) * 4)
    return nullptr;
  auto texture = std::make_shared<Texture>(width, height);
  for (int y = 0; y < height; ++y) r.Bytes(texture->pixels() + size_t(y) * size_t(texture->pitch()), size_t(width) * 4);
  texture->MarkDirty();
  // The indices follow the order of the list in PutSprite: rect 0-3, pixels per unit 4, pivot 5-6,
  // border 7-10.
  return std::make_unique<Sprite>(name, texture, Rect(f[0], f[1], f[2], f[3]), f[4], Vector2(f[5], f[6]),
                                  SpriteBorder{f[7], f[8], f[9], f[10]});
}

void PutClip(Writer& w, const AudioClip& c) {
  w.String(c.name());
  w.Put(int32_t(c.frequency()));
  // The count is in floats, not bytes: 1000 samples are followed by 4000 bytes.
  w.Put(uint32_t(c.data().size()));
  w.Bytes(c.data().data(), c.data().size() * sizeof(float));
}

AudioClipPtr GetClip(Reader& r) {
  const std::string name = r.String();
  const int32_t rate = r.Get<int32_t>();
  const uint32_t count = r.Get<uint32_t>();
  // A count of 0 passes and gives an empty clip; a rate of 0 or less does not.
  if (!r.ok() || rate <= 0 || r.left() < size_t(count) * sizeof(float)) return nullptr;
  std::vector<float> samples(count);
  r.Bytes(samples.data(), samples.size() * sizeof(float));
  return std::make_shared<AudioClip>(name, rate, std::move(samples));
}

// An empty result stands for a missing file, an empty one and a failed read alike.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0) return {};
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return {};
  return bytes;
}

}  // namespace

uint64_t Hash64(const void* data, size_t size, uint64_t seed) {
  const auto* p = static_cast<const uint8_t*>(data);
  // Four independent lanes keep the multiplier busy on long inputs (the pixel payload).
  uint64_t lane[4] = {seed ^ kMul, seed + kMul, seed ^ ~kMul, seed - kMul};
  size_t i = 0;
  // Whole 32-byte rounds go through the lanes and the rest byte by byte below: 70 bytes make two
  // rounds and leave 6.
  for (; i + 32 <= size; i += 32)
    for (int k = 0; k < 4; ++k) {
      uint64_t word;
      // memcpy because the input need not be aligned to 8 bytes.
      std::memcpy(&word, p + i + 8 * size_t(k), 8);
      lane[k] = (lane[k] ^ word) * kMul;
      lane[k] ^= lane[k] >> 29;
    }
  // The length and then the lanes are folded in one after another, so the result depends on which
  // lane held what.
  uint64_t h = Mix(seed ^ size);
  for (uint64_t l : lane) h = Mix(h ^ l);
  for (; i < size; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  return Mix(h);
}

uint64_t HashFile(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadWholeFile(path);
  return bytes.empty() ? 0 : Hash64(bytes.data(), bytes.size());
}

bool AssetCache::Read(GeneratedAssets& out) const {
  const std::vector<uint8_t> file = ReadWholeFile(path());
  if (file.empty()) return false;  // none yet (or nothing in it)
  if (file.size() < kHeaderSize) {
    Log::Warning("GeneratedAssets: " + path() + " is cut short; generating");
    return false;
  }
  Reader header(file.data(), kHeaderSize);
  char magic[sizeof kMagic];
  header.Bytes(magic, sizeof magic);
  // Separate declarators are initialised left to right, which keeps these reads in file order;
  // function arguments would not guarantee that.
  const uint32_t format = header.Get<uint32_t>(), order = header.Get<uint32_t>();
  const uint64_t key = header.Get<uint64_t>(), size = header.Get<uint64_t>(), hash = header.Get<uint64_t>();
  if (std::memcmp(magic, kMagic, sizeof magic) != 0 || format != kFormat || order != kByteOrder) {
    Log::Warning("GeneratedAssets: " + path() + " is not a cache of this program; generating");
    return false;
  }
  // No warning here: a changed key is the ordinary result of changed inputs.
  if (key != _key) return false;  // made from other parameters or generators
  const uint8_t* payload = file.data() + kHeaderSize;
  // The size is compared first, so that the hash runs over exactly the bytes the header speaks of.
  if (size != file.size() - kHeaderSize || Hash64(payload, size) != hash) {
    Log::Warning("GeneratedAssets: " + path() + " is damaged; generating");
    return false;
  }
  Reader r(payload, size);
  std::vector<std::unique_ptr<Sprite>> sprites;
  std::vector<AudioClipPtr> clips;
  bool whole = true;
  // A failed entry ends the loop, so a count that is too high stops when the bytes run out.
  for (uint32_t n = r.Get<uint32_t>(); whole && n > 0; --n) {
    sprites.push_back(GetSprite(r));
    whole = sprites.back() != nullptr;
  }
  for (uint32_t n = whole ? r.Get<uint32_t>() : 0; whole && n > 0; --n) {
    clips.push_back(GetClip(r));
    whole = clips.back() != nullptr;
  }
  // Leftover bytes also count as a mismatch between the counts and the payload.
  if (!whole || !r.ok() || r.left() != 0) {
    Log::Warning("GeneratedAssets: " + path() + " does not hold what its header says; generating");
    return false;
  }
  for (auto& s : sprites) {
    // The name is copied first: within one call, s could be moved from before s->name() is
    // evaluated.
    const std::string name = s->name();
    out.AddSprite(name, std::move(s));
  }
  for (auto& c : clips) out.AddClip(c);
  return true;
}

bool AssetCache::Write(const GeneratedAssets& assets) const {
  Writer payload;
  const std::vector<std::string> spriteNames = assets.spriteNames(), clipNames = assets.clipNames();
  payload.Put(uint32_t(spriteNames.size()));
  for (const std::string& name : spriteNames) PutSprite(payload, *assets.GetSprite(name));
  payload.Put(uint32_t(clipNames.size()));
  for (const std::string& name : clipNames) PutClip(payload, *assets.GetClip(name));
  // A reference into payload, which the views passed to WriteFileReplacing also point into, so
  // payload and header must live until that call returns.
  const std::vector<uint8_t>& body = payload.bytes();
  Writer header;
  header.Bytes(kMagic, sizeof kMagic);
  header.Put(kFormat);
  header.Put(kByteOrder);
  header.Put(_key);
  header.Put(uint64_t(body.size()));
  header.Put(Hash64(body.data(), body.size()));

  // Written aside and renamed over the old file, so a reader never sees half of one.
  std::error_code error;
  std::filesystem::create_directories(_dir, error);  // a failure shows in the write below
  const auto text = [](const std::vector<uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  };
  if (!WriteFileReplacing(path(), {text(header.bytes()), text(body)})) {
    Log::Warning("GeneratedAssets: cannot write " + path() + "; the next start generates again");
    return false;
  }
  return true;
}

}  // namespace Engine::Art
