/*
 * Computes the colour of one point of a drawn landscape from its position alone, with no image
 * data behind it. PhotoColour blends sky and sun above a wavy horizon with furrowed ground below
 * it, then lets the flat-coloured parts of the house replace that result. The blends use soft
 * steps and a tabulated sine.
 */
#include "devices/target/detail/photo.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace target::detail {
namespace {

constexpr double kTwoPi = 6.28318530717958647692;

Colour Mix(Colour a, Colour b, double f) {
  auto m = [f](float x, float y) { return static_cast<float>(x + (y - x) * f); };
  return {m(a.red, b.red), m(a.green, b.green), m(a.blue, b.blue)};
}

double SmoothStep(double edge0, double edge1, double x) {
  double f = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
  return f * f * (3 - 2 * f);
}

// sin(2 pi turns) from a table: the picture is drawn for every pixel, and the
// library sine would be most of a whole bed's drawing time.
double SinTurns(double turns) {
  constexpr int kSize = 1024;
  static const auto table = [] {
    std::array<double, kSize + 1> t{};
    for (int i = 0; i <= kSize; ++i) t[static_cast<std::size_t>(i)] = std::sin(kTwoPi * i / kSize);
    return t;
  }();
  double x = (turns - std::floor(turns)) * kSize;
  auto i = static_cast<std::size_t>(x);
  // A tiny negative input can round to a full turn, x = 1024. Stepping back one keeps i + 1 on the
  // table's extra last entry.
  if (i >= kSize) i = kSize - 1;
  return table[i] + (x - static_cast<double>(i)) * (table[i + 1] - table[i]);
}

bool Inside(double s, double t, double left, double top, double right, double bottom) {
  return s >= left && s < right && t >= top && t < bottom;
}

}  // namespace

Colour PhotoColour(double s, double t) {
  s = std::clamp(s, 0.0, 1.0);
  t = std::clamp(t, 0.0, 1.0);
  // Stays between 0.46 and 0.64, so the divisions by horizon and 1 - horizon are well defined.
  double horizon = 0.55 + 0.06 * SinTurns(1.3 * s + 0.2) + 0.03 * SinTurns(3.1 * s);

  Colour sky = Mix({0.30f, 0.50f, 0.85f}, {0.82f, 0.88f, 0.95f}, std::min(1.0, t / horizon));
  double ds = s - 0.75, dt = (t - 0.20) * 1.1;
  // The box matches the sun's outer radius, so it only spares the square root elsewhere.
  if (std::abs(ds) < 0.085 && std::abs(dt) < 0.085) {
    double sun = 1 - SmoothStep(0.075, 0.085, std::sqrt(ds * ds + dt * dt));
    sky = Mix(sky, {1.00f, 0.93f, 0.60f}, sun);
  }

  double depth = std::clamp((t - horizon) / (1 - horizon), 0.0, 1.0);
  Colour ground = Mix({0.35f, 0.60f, 0.22f}, {0.12f, 0.28f, 0.08f}, depth);
  // Squaring depth packs the furrows closer towards the bottom; brightness varies from 0.85 to 1.
  double furrows = 0.85 + 0.15 * (0.5 + 0.5 * SinTurns(8 * depth * depth + 2 * s));
  ground = Mix({0, 0, 0}, ground, furrows);

  Colour c = Mix(sky, ground, SmoothStep(horizon - 0.004, horizon + 0.004, t));
  // The window lies inside the wall's rectangle, so it must be tested first.
  if (Inside(s, t, 0.20, 0.47, 0.24, 0.53)) return {0.95f, 0.90f, 0.55f};  // lit window
  if (Inside(s, t, 0.16, 0.42, 0.32, 0.62)) return {0.70f, 0.30f, 0.20f};  // wall
  if (t >= 0.32 && t < 0.42 && std::abs(s - 0.24) < (t - 0.32) + 0.02) return {0.35f, 0.15f, 0.12f};  // roof
  return c;
}

}  // namespace target::detail
