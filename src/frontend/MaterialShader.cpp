/*
 * Recolours sprite images on the CPU. Apply cleans the parameters with normalized() and then runs
 * ApplyToPixel over a copy of the source. Each pixel goes through HSV for the hue turn and
 * brightness, and back to RGB for the blend toward white. Nothing is kept between calls.
 */
#include "frontend/MaterialShader.hpp"

#include <algorithm>
#include <cmath>

namespace tessera {

namespace {

// Infinities are replaced as well as NaN.
float orNeutral(float v, float neutral) { return std::isfinite(v) ? v : neutral; }

std::uint8_t toByte(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

struct Hsv {
  float h, s, v;
};

Hsv toHsv(float r, float g, float b) {
  float mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  float h = 0.0f;
  if (d > 0.0f) {
    if (mx == r) h = 60.0f * std::fmod((g - b) / d, 6.0f);
    else if (mx == g) h = 60.0f * ((b - r) / d + 2.0f);
    else h = 60.0f * ((r - g) / d + 4.0f);
  }
  // Red-dominant colours with more blue than green come out negative: (1, 0, 0.5) gives -30, which
  // becomes 330.
  if (h < 0.0f) h += 360.0f;
  return {h, mx > 0.0f ? d / mx : 0.0f, mx};
}

// Undoes toHsv: hue 330 gives hp 5.5 and sector 5, so red gets the full chroma and blue half of
// it.
void fromHsv(Hsv c, float& r, float& g, float& b) {
  float chroma = c.v * c.s;
  float hp = std::fmod(c.h, 360.0f) / 60.0f;
  float x = chroma * (1.0f - std::fabs(std::fmod(hp, 2.0f) - 1.0f));
  float m = c.v - chroma;
  int sector = static_cast<int>(hp) % 6;
  float rr = 0, gg = 0, bb = 0;
  switch (sector) {
    case 0: rr = chroma; gg = x; break;
    case 1: rr = x; gg = chroma; break;
    case 2: gg = chroma; bb = x; break;
    case 3: gg = x; bb = chroma; break;
    case 4: rr = x; bb = chroma; break;
    default: rr = chroma; bb = x; break;
  }
  r = rr + m;
  g = gg + m;
  b = bb + m;
}

}  // namespace

MaterialParams MaterialParams::normalized() const {
  MaterialParams out;
  float hue = std::fmod(std::round(orNeutral(hsvShift, 0.0f)), 360.0f);
  out.hsvShift = hue < 0.0f ? hue + 360.0f : hue;
  // A hue of -360 leaves -0.0 from fmod, which passes the test above unchanged.
  if (out.hsvShift == 0.0f) out.hsvShift = 0.0f;  // no negative zero in cache keys
  out.hsvBright = std::round(std::clamp(orNeutral(hsvBright, 1.0f), 0.0f, 4.0f) * 100.0f) / 100.0f;
  out.hitEffectBlend = std::round(std::clamp(orNeutral(hitEffectBlend, 0.0f), 0.0f, 100.0f));
  return out;
}

bool MaterialParams::neutral() const {
  MaterialParams n = normalized();
  return n.hsvShift == 0.0f && n.hsvBright == 1.0f && n.hitEffectBlend == 0.0f;
}

// Expects parameters already normalised, since nothing here checks for NaN. Alpha is kept, and
// fully transparent pixels return untouched.
Color32 MaterialShader::ApplyToPixel(Color32 c, const MaterialParams& p) {
  if (c.a == 0) return c;
  float r = c.r / 255.0f, g = c.g / 255.0f, b = c.b / 255.0f;
  if (p.hsvShift != 0.0f || p.hsvBright != 1.0f) {
    Hsv hsv = toHsv(r, g, b);
    hsv.h = std::fmod(hsv.h + p.hsvShift, 360.0f);
    hsv.v = std::clamp(hsv.v * p.hsvBright, 0.0f, 1.0f);
    fromHsv(hsv, r, g, b);
  }
  // A blend of 25 lifts a channel of 0.2 to 0.4; 100 gives pure white.
  float t = p.hitEffectBlend / 100.0f;
  r += (1.0f - r) * t;
  g += (1.0f - g) * t;
  b += (1.0f - b) * t;
  return {toByte(r), toByte(g), toByte(b), c.a};
}

PixelImage MaterialShader::Apply(const PixelImage& source, MaterialParams params) {
  MaterialParams p = params.normalized();
  PixelImage out = source;
  if (p.neutral()) return out;
  for (Color32& c : out.pixels()) c = ApplyToPixel(c, p);
  return out;
}

}  // namespace tessera
