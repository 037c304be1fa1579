#pragma once
// Layout units: every position and size of windows and controls, every mouse position handed to an
// event and every pop-up position is in layout units. One conversion serves everywhere, per axis,
// truncated toward zero:
//   x pixels = units × 7 / 32     units = x pixels × 32 / 7
//   y pixels = units / 4          units = y pixels × 4
// (a window 2871 units wide is 628 pixels wide).
namespace forms {

constexpr int unit_to_pixel_x(int units) { return static_cast<int>(static_cast<long long>(units) * 7 / 32); }
constexpr int unit_to_pixel_y(int units) { return units / 4; }
constexpr int pixel_to_unit_x(int pixels) { return static_cast<int>(static_cast<long long>(pixels) * 32 / 7); }
constexpr int pixel_to_unit_y(int pixels) { return static_cast<int>(static_cast<long long>(pixels) * 4); }

}  // namespace forms
