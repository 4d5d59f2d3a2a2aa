// The generated-assets cache: what it gives back is exactly what generation makes, and a
// cache that is damaged, foreign, stale or cannot be written only costs a generation.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/art/AssetCache.h"
#include "engine/art/GeneratedAssets.h"
#include "engine/platform/Log.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;
using Engine::GeneratedAssets;
using TestSupport::TempDir;

namespace {

// Everything a sprite or clip carries, as one comparable string each.
using Snapshot = std::map<std::string, std::string>;

// Values are stored as raw bytes, so two snapshots are equal only when they match bit for bit. The
// "sprite " and "clip " prefixes keep a sprite and a clip of the same name apart.
Snapshot Take(const GeneratedAssets& assets) {
  Snapshot out;
  for (const std::string& name : assets.spriteNames()) {
    const Engine::Sprite& s = *assets.GetSprite(name);
    const Engine::Texture& t = *s.texture();
    std::string& v = out["sprite " + name];
    const float facts[] = {s.rect().x, s.rect().y, s.rect().width, s.rect().height, s.pixelsPerUnit(), s.pivot().x,
                           s.pivot().y, s.border().left, s.border().bottom, s.border().right, s.border().top};
    v.append(reinterpret_cast<const char*>(facts), sizeof facts);
    // The size is part of the string because the pixel bytes alone cannot tell a 2x8 picture from
    // a 4x4 one.
    v += std::to_string(t.width()) + "x" + std::to_string(t.height()) + ":";
    // Rows are copied one at a time, width * 4 bytes each, because the pitch may be larger than
    // that and the padding is no part of the picture.
    for (int y = 0; y < t.height(); ++y)
      v.append(reinterpret_cast<const char*>(t.pixels()) + size_t(y) * size_t(t.pitch()), size_t(t.width()) * 4);
  }
  for (const std::string& name : assets.clipNames()) {
    const Engine::AudioClip& c = *assets.GetClip(name);
    std::string& v = out["clip " + name];
    v = std::to_string(c.frequency()) + ":";
    v.append(reinterpret_cast<const char*>(c.data().data()), c.data().size() * sizeof(float));
  }
  return out;
}

class AssetCacheTest : public ::testing::Test {
 protected:
  // Runs once per suite, before its first test. DamagedCache inherits it and, being a suite of its
  // own, builds and frees its own reference. No cache folder is set here, so the reference comes
  // from plain generation.
  static void SetUpTestSuite() {
    Engine::Log::SetSink([](Engine::Log::Level, const std::string&) {});
    GeneratedAssets plain;
    plain.Generate(BLOCKPUZZLE_SOURCE_ASSETS);
    _reference = new Snapshot(Take(plain));
  }
  static void TearDownTestSuite() {
    delete _reference;
    Engine::Log::SetSink({});
  }

  // Generates with the cache in `dir` and says whether the cache was read.
  static bool GenerateWithCache(GeneratedAssets& assets, const std::string& dir,
                                const std::string& assetsDir = BLOCKPUZZLE_SOURCE_ASSETS) {
    // The folder has to be set before Generate, which is the call that reads or stores the cache;
    // fromCache then tells which way that call went.
    assets.SetCacheDir(dir);
    assets.Generate(assetsDir);
    return assets.fromCache();
  }
  // This object is made only to ask for the path. The 0 does not affect the path, as the tests
  // find the files stored by Generate under it.
  std::string CacheFile() const { return Engine::Art::AssetCache(data.path().string(), 0).path(); }

  static inline Snapshot* _reference = nullptr;
  // A new fixture object is made for each test, so each one starts with an empty cache folder.
  TempDir data;
};

TEST_F(AssetCacheTest, AColdStartStoresAndAWarmStartReadsTheSameAssets) {
  // Guards the comparisons below, which would also hold between two empty snapshots.
  ASSERT_GT(_reference->size(), 10u);
  GeneratedAssets cold, warm;
  EXPECT_FALSE(GenerateWithCache(cold, data.path().string()));
  EXPECT_TRUE(fs::exists(CacheFile()));
  // A leftover file under the temporary name would mean that the store did not finish its last
  // step.
  EXPECT_FALSE(fs::exists(CacheFile() + ".tmp"));
  EXPECT_TRUE(GenerateWithCache(warm, data.path().string()));
  EXPECT_EQ(Take(cold), *_reference);
  EXPECT_EQ(Take(warm), *_reference);
}

struct Damage {
  const char* name;
  // Changes a valid cache file's bytes.
  void (*apply)(std::string& bytes);
};

void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedCache : public AssetCacheTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedCache, IsPassedOverAndReplaced) {
  {
    // The first assets are destroyed before the file is altered, so the file is all that carries
    // over to the next generation.
    GeneratedAssets first;
    GenerateWithCache(first, data.path().string());
  }
  std::string bytes = TestSupport::ReadAll(CacheFile());
  // Several damages index or cut at fixed offsets up to 20, so the file must be longer than that
  // for them to be valid and to change something.
  ASSERT_GT(bytes.size(), 1000u);
  GetParam().apply(bytes);
  TestSupport::WriteAll(CacheFile(), bytes);

  GeneratedAssets after;
  EXPECT_FALSE(GenerateWithCache(after, data.path().string()));
  EXPECT_EQ(Take(after), *_reference);
  GeneratedAssets next;  // the regeneration wrote a good cache again
  EXPECT_TRUE(GenerateWithCache(next, data.path().string()));
  EXPECT_EQ(Take(next), *_reference);
}

// The lambdas capture nothing, which lets them convert to the plain function pointer in Damage.
// Flipping a bit with ^= always changes the byte, whatever it held. PixelFlipped keeps the length
// and the start of the file intact, so only a check of the contents can notice it.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedCache,
    ::testing::Values(Damage{"Empty", [](std::string& b) { b.clear(); }},
                      Damage{"CutInTheHeader", [](std::string& b) { b.resize(20); }},
                      Damage{"CutInTheMiddle", [](std::string& b) { b.resize(b.size() / 2); }},
                      Damage{"LastByteMissing", [](std::string& b) { b.pop_back(); }},
                      Damage{"ByteAppended", [](std::string& b) { b.push_back(0); }},
                      Damage{"PixelFlipped", [](std::string& b) { b[b.size() / 2] ^= 0x10; }},
                      Damage{"MagicChanged", [](std::string& b) { b[0] ^= 0x20; }},
                      Damage{"FormatChanged", [](std::string& b) { b[8] += 1; }},
                      Damage{"KeyChanged", [](std::string& b) { b[16] ^= 1; }},
                      Damage{"ForeignText", [](std::string& b) {
                               // At 26 bytes this is longer than the 20 left by CutInTheHeader, so
                               // offsets 8 and 16, which other cases alter, hold letters here.
                               const std::string text = "player notes, not a cache\n";
                               b.assign(text.begin(), text.end());
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST_F(AssetCacheTest, ChangedParametersAreGeneratedAgain) {
  // The assets are copied so that rewriting blocks.json leaves the source folder alone.
  TempDir assets;
  fs::copy(BLOCKPUZZLE_SOURCE_ASSETS, assets.path(), fs::copy_options::recursive);
  GeneratedAssets first, changed, again;
  EXPECT_FALSE(GenerateWithCache(first, data.path().string(), assets.path().string()));
  {
    // The inner scope closes the stream, which puts the new text on disk before Generate reads it.
    std::ofstream blocks(assets.file("art/blocks.json"), std::ios::trunc);
    blocks << R"({ "size": 32, "colors": { "blue": "#102030" } })";
  }
  // The cache folder still holds the result for the old parameters, so this must miss. It then
  // stores its own result, which the third run reads.
  EXPECT_FALSE(GenerateWithCache(changed, data.path().string(), assets.path().string()));
  ASSERT_NE(changed.GetSprite("block_blue"), nullptr);
  EXPECT_EQ(changed.GetSprite("block_blue")->texture()->width(), 32);
  // The new file lists only blue. A red block here would have come from the old cache.
  EXPECT_EQ(changed.GetSprite("block_red"), nullptr);
  EXPECT_TRUE(GenerateWithCache(again, data.path().string(), assets.path().string()));
  EXPECT_EQ(Take(again), Take(changed));
}

TEST_F(AssetCacheTest, AFolderThatCannotTakeTheCacheStillGenerates) {
  // A data "folder" under a plain file cannot be created; a full disk refuses the bytes.
  TestSupport::WriteAll(data.file("plain file"), "x");
  const std::string impossible = data.file("plain file") + "/cache";
  GeneratedAssets blocked;
  EXPECT_FALSE(GenerateWithCache(blocked, impossible));
  EXPECT_EQ(Take(blocked), *_reference);

  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full to stand for a full disk";
  // Opening the temporary name follows the link to /dev/full, where writes fail for lack of space.
  // With buffered output the error may appear only at the flush or close, so success has to be
  // judged after that.
  fs::create_symlink("/dev/full", CacheFile() + ".tmp");
  GeneratedAssets full;
  EXPECT_FALSE(GenerateWithCache(full, data.path().string()));
  EXPECT_EQ(Take(full), *_reference);
  // The failed temporary file must not have been moved to the final name.
  EXPECT_FALSE(fs::exists(CacheFile()));
  GeneratedAssets next;  // nothing of the failed write is read back
  EXPECT_FALSE(GenerateWithCache(next, data.path().string()));
  EXPECT_EQ(Take(next), *_reference);
}

}  // namespace
