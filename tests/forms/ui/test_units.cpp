// The one conversion between layout units and pixels.
#include <gtest/gtest.h>

#include "forms/ui/units.h"

namespace {

TEST(Units, ConvertPerAxisTruncatingTowardZero) {
  struct row {
    int units, x_pixels, y_pixels;
  };
  const row rows[] = {
      {0, 0, 0},       {2871, 628, 717}, {32, 7, 8},     {31, 6, 7},   {5, 1, 1},
      {3, 0, 0},       {4, 0, 1},        {-5, -1, -1},   {-32, -7, -8}, {2533, 554, 633},
      {1408, 308, 352}, {82, 17, 20},    {812, 177, 203},
  };
  for (const row& r : rows) {
    EXPECT_EQ(forms::unit_to_pixel_x(r.units), r.x_pixels) << r.units;
    EXPECT_EQ(forms::unit_to_pixel_y(r.units), r.y_pixels) << r.units;
  }
}

TEST(Units, PixelsBackToUnits) {
  struct row {
    int pixels, x_units, y_units;
  };
  const row rows[] = {{0, 0, 0}, {628, 2870, 2512}, {7, 32, 28}, {1, 4, 4}, {-7, -32, -28}, {6, 27, 24}};
  for (const row& r : rows) {
    EXPECT_EQ(forms::pixel_to_unit_x(r.pixels), r.x_units) << r.pixels;
    EXPECT_EQ(forms::pixel_to_unit_y(r.pixels), r.y_units) << r.pixels;
  }
  // A round trip through pixels loses less than one pixel (32/7 units across, 4 down) and a unit.
  for (int u = 0; u < 3000; u += 37) {
    EXPECT_LE(u - forms::pixel_to_unit_x(forms::unit_to_pixel_x(u)), 5) << u;
    EXPECT_LE(u - forms::pixel_to_unit_y(forms::unit_to_pixel_y(u)), 3) << u;
  }
}

}  // namespace
