// Dialog units, the coordinates every window of the editor is laid out in, and their conversion
// to pixels. A dialog unit is a quarter of the dialog font's average character width across and
// an eighth of its height down, so the whole layout scales with the font.
#pragma once

namespace quenvar {

// The dialog font's base units in pixels: the average width of "A".."Z" and "a".."z", and the
// line height.
struct DialogBaseUnits {
  int x = 0;
  int y = 0;
  friend constexpr bool operator==(const DialogBaseUnits&, const DialogBaseUnits&) = default;
};

// A rectangle in dialog units: left, top, width, height.
struct DluRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

// A rectangle in pixels: left, top, width, height.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

inline constexpr int kDluPerBaseX = 4;  // dialog units per horizontal base unit
inline constexpr int kDluPerBaseY = 8;  // dialog units per vertical base unit

// value * numerator / denominator, rounded to the nearest integer, halves away from zero.
// `denominator` must not be 0.
constexpr int MulDivRounded(int value, int numerator, int denominator) {
  const long long product = static_cast<long long>(value) * numerator;
  const long long half = (denominator < 0 ? -denominator : denominator) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const long long magnitude = (product < 0 ? -product : product);
  const long long divisor = denominator < 0 ? -denominator : denominator;
  const long long rounded = (magnitude + half) / divisor;
  return static_cast<int>(negative ? -rounded : rounded);
}

constexpr int DluToPixelsX(int dlu, DialogBaseUnits base) {
  return MulDivRounded(dlu, base.x, kDluPerBaseX);
}
constexpr int DluToPixelsY(int dlu, DialogBaseUnits base) {
  return MulDivRounded(dlu, base.y, kDluPerBaseY);
}

// Each of the four values is converted on its own, as the controls of a dialog template are
// created: the width is not the difference of two converted edges.
constexpr PixelRect DluToPixels(DluRect r, DialogBaseUnits base) {
  return {DluToPixelsX(r.x, base), DluToPixelsY(r.y, base), DluToPixelsX(r.cx, base),
          DluToPixelsY(r.cy, base)};
}

static_assert(MulDivRounded(7, 3, 2) == 11);    // 10.5 rounds up
static_assert(MulDivRounded(-7, 3, 2) == -11);  // and down, away from zero
static_assert(DluToPixels({52, 17, 161, 14}, {7, 17}) == PixelRect{91, 36, 282, 30});

}  // namespace quenvar
