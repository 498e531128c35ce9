// UiAtlas packing: regions never overlap each other or the white block, a real screen's mix of
// glyphs and sprites fits the starting texture, growing keeps what was placed, and a full atlas
// says so until it is reset.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "engine/ui/ui_atlas.h"

namespace Quillmoor::testing {
namespace {

struct Size {
  int w, h;
};

// What the level-end screen at 1080x1920 bakes: glyphs of several sizes, 128-pixel icons and
// the 256-pixel sunburst, in the order the game asks for them.
const std::vector<Size> kEndScreen = {
    {41, 56}, {45, 45}, {48, 42}, {14, 58}, {14, 42}, {41, 57}, {43, 58}, {35, 43}, {128, 128}, {35, 41},
    {32, 42}, {32, 43}, {28, 30}, {20, 32}, {5, 6},   {19, 24}, {12, 4},  {19, 24}, {19, 23}, {5, 31},
    {14, 29}, {21, 24}, {31, 22}, {21, 24}, {14, 23}, {21, 31}, {31, 42}, {31, 43}, {35, 34}, {37, 32},
    {12, 45}, {11, 32}, {32, 44}, {35, 44}, {128, 128}, {38, 48}, {256, 256}, {55, 76}, {55, 76}, {80, 76},
    {65, 80}, {79, 80}, {85, 76}, {63, 76}, {71, 76}, {72, 76}, {19, 76}, {128, 128}, {128, 128}, {45, 50},
    {36, 50}, {51, 50}, {47, 50}, {36, 50}, {53, 50}, {128, 128}, {24, 27}, {28, 28}, {30, 27}, {19, 27},
    {128, 128}, {22, 27}, {28, 27}, {19, 27}, {22, 28}, {128, 128}, {24, 27}, {61, 83}, {65, 84}, {40, 49},
    {35, 47}, {50, 47}, {13, 47}, {53, 47}, {128, 128}, {41, 35}, {34, 48}};

// Each region with its one-pixel border, against the others and the 4x4 white block.
void ExpectApartAndInside(const UiAtlas& atlas, const std::vector<UiAtlas::Region>& placed) {
  const auto apart = [](const UiAtlas::Region& a, const UiAtlas::Region& b) {
    return a.x + a.width + 1 <= b.x - 1 || b.x + b.width + 1 <= a.x - 1 || a.y + a.height + 1 <= b.y - 1 ||
           b.y + b.height + 1 <= a.y - 1;
  };
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const UiAtlas::Region& r = placed[i];
    EXPECT_GE(r.x, 1);
    EXPECT_GE(r.y, 1);
    EXPECT_LE(r.x + r.width + 1, atlas.width());
    EXPECT_LE(r.y + r.height + 1, atlas.height());
    EXPECT_TRUE(r.x >= 5 || r.y >= 5) << "region " << i << " on the white block";
    for (std::size_t j = 0; j < i; ++j) EXPECT_TRUE(apart(placed[j], r)) << "regions " << j << " and " << i;
  }
}

std::vector<UiAtlas::Region> PlaceAll(UiAtlas& atlas, const std::vector<Size>& sizes) {
  std::vector<UiAtlas::Region> placed;
  for (const Size& s : sizes) {
    const std::optional<UiAtlas::Region> r = atlas.Allocate(s.w, s.h);
    if (!r) break;
    EXPECT_EQ(r->width, s.w);
    EXPECT_EQ(r->height, s.h);
    placed.push_back(*r);
  }
  return placed;
}

TEST(UiAtlasTest, PacksMixedSizesApartAndTightly) {
  struct Case {
    const char* name;
    std::vector<Size> sizes;
    int height;  // the texture's height once all are placed
  };
  std::vector<Size> uniform(300, Size{30, 40});
  std::vector<Size> tallThenShort = {{256, 256}, {256, 256}, {256, 256}};
  for (int i = 0; i < 60; ++i) tallThenShort.push_back({20 + i % 30, 10 + i % 50});
  const Case cases[] = {
      // Every image apart, and in the starting 512 rows (rows of shelves needed 1,119).
      {"level-end screen", kEndScreen, 512},
      // 300 glyphs of 30x40, 32x42 with borders: 32 a row, 10 rows of 42 are 420 rows.
      {"uniform glyphs", uniform, 512},
      // Short images fill the width beside and below the tall ones instead of opening rows.
      {"tall then short", tallThenShort, 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiAtlas atlas(1024, 512, 2048);
    const std::vector<UiAtlas::Region> placed = PlaceAll(atlas, c.sizes);
    ASSERT_EQ(placed.size(), c.sizes.size());
    EXPECT_FALSE(atlas.full());
    EXPECT_EQ(atlas.height(), c.height);
    ExpectApartAndInside(atlas, placed);
  }
}

TEST(UiAtlasTest, GrowingKeepsPlacedPixelsAndFullAtlasWaitsForReset) {
  UiAtlas atlas(64, 32, 128);
  const std::optional<UiAtlas::Region> first = atlas.Allocate(20, 20);
  ASSERT_TRUE(first);
  const std::vector<std::uint8_t> ink(20 * 20, 200);
  atlas.BlitAlpha(*first, ink.data(), 20);
  const std::uint32_t generation = atlas.generation();

  // Past the 32 starting rows: the texture doubles and the first region keeps its pixels.
  std::vector<UiAtlas::Region> placed{*first};
  for (int i = 0; i < 5; ++i) {
    const std::optional<UiAtlas::Region> r = atlas.Allocate(28, 28);
    ASSERT_TRUE(r) << i;
    placed.push_back(*r);
  }
  EXPECT_GT(atlas.height(), 32);
  EXPECT_EQ(atlas.generation(), generation);
  const std::size_t at = (static_cast<std::size_t>(first->y) * atlas.width() + first->x) * 4;
  EXPECT_EQ(atlas.pixels()[at + 3], 200);
  ExpectApartAndInside(atlas, placed);
  // Rows added by growing, and a reset atlas outside its white block, hold clear white texels, so
  // filtering at a glyph's edge never pulls in black.
  const auto clearTexelsWrongFrom = [&atlas](int row) {
    const std::span<const std::uint8_t> px = atlas.pixels();
    int wrong = 0;
    for (std::size_t i = static_cast<std::size_t>(row) * atlas.width() * 4; i < px.size(); i += 4) {
      wrong += px[i] != 255 || px[i + 1] != 255 || px[i + 2] != 255 || px[i + 3] != 0;
    }
    return wrong;
  };
  EXPECT_EQ(clearTexelsWrongFrom(atlas.height() - 1), 0);

  // Taller than the largest texture, then nothing more fits: full until reset.
  EXPECT_FALSE(atlas.Allocate(10, 200));
  EXPECT_TRUE(atlas.full());
  while (atlas.Allocate(28, 28)) {
  }
  EXPECT_EQ(atlas.height(), 128);
  atlas.Reset();
  EXPECT_EQ(clearTexelsWrongFrom(16), 0);
  EXPECT_FALSE(atlas.full());
  EXPECT_NE(atlas.generation(), generation);
  EXPECT_TRUE(atlas.Allocate(28, 28));
}

TEST(UiAtlasTest, WorkAheadStaysInItsRowsAndNeverMarksTheAtlasFull) {
  UiAtlas atlas(64, 32, 128);
  std::vector<UiAtlas::Region> placed;
  while (const std::optional<UiAtlas::Region> r = atlas.AllocateWithin(28, 28, 64)) placed.push_back(*r);
  ASSERT_FALSE(placed.empty());
  for (const UiAtlas::Region& r : placed) EXPECT_LE(r.y + r.height + 1, 64);
  EXPECT_FALSE(atlas.full()) << "what is drawn now still gets the rest";
  EXPECT_FALSE(atlas.AllocateWithin(10, 200, 1000)) << "never past the largest texture";
  EXPECT_FALSE(atlas.full());
  const std::optional<UiAtlas::Region> now = atlas.Allocate(28, 28);
  ASSERT_TRUE(now);
  EXPECT_GT(now->y + now->height + 1, 64) << "it takes rows the work ahead could not";
  placed.push_back(*now);
  ExpectApartAndInside(atlas, placed);
}

}  // namespace
}  // namespace Quillmoor::testing
