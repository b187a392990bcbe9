// Draws Quildorn's picture, cursor and window icon and composes its music,
// writing them as plain files (PPM, PAM, WAV) into the folder given on the
// command line; tools/make_media.sh turns them into JPEG, PNG and Ogg Vorbis.
//
// Everything is computed from fixed numbers and a fixed pseudo-random
// sequence, so the same compiler and C library give the same bytes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "../support/wave_writer.h"

namespace {

const double pi = 3.14159265358979323846;

// ---------------------------------------------------------------- helpers

struct colour {
   // Channels on the 0 to 255 scale of the output, kept as doubles and not clamped while layers
   // are blended; channel() clamps each one only when a pixel is written, so glows added on top
   // may run past 255 meanwhile.
   double r, g, b;
};

colour rgb(double r, double g, double b) { return {r, g, b}; }

// Linear blend: t = 0 gives a, t = 1 gives b, and black to (200, 100, 0) at t = 0.25 gives (50,
// 25, 0). t is not clamped here, so callers clamp it themselves.
colour mix(colour a, colour b, double t)
{
   return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

colour scale(colour a, double k) { return {a.r * k, a.g * k, a.b * k}; }

colour add(colour a, colour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

double clamp01(double t) { return t < 0 ? 0 : (t > 1 ? 1 : t); }

// Hermite ease from 0 at e0 to 1 at e1. Edges may be given in falling order, which flips it:
// smoothstep(232, 212, far) is 1 for far up to 212 and 0 from 232.
double smoothstep(double e0, double e1, double x)
{
   const double t = clamp01((x - e0) / (e1 - e0));
   return t * t * (3 - 2 * t);
}

// Coverage of a shape edge: 1 well inside (d < 0), 0 well outside.
double edge(double d) { return clamp01(0.5 - d); }

// Mixes every input bit into every output bit, so neighbouring inputs give unrelated outputs;
// being pure arithmetic on fixed constants, it gives the same values on every run.
uint32_t hash32(uint32_t x)
{
   x ^= x >> 16;
   x *= 0x7feb352dU;
   x ^= x >> 15;
   x *= 0x846ca68bU;
   x ^= x >> 16;
   return x;
}

double hash2(int x, int y, uint32_t seed)
{
   // Folds the lattice point and seed into one word, then keeps the low 24 bits over 2^24: a value
   // in [0, 1) in steps of 2^-24, held exactly by a double.
   const uint32_t h = hash32(uint32_t(x) * 73856093U ^ uint32_t(y) * 19349663U ^ seed);
   return (h & 0xffffff) / double(0x1000000);
}

// Smooth value noise in [0, 1).
double noise(double x, double y, uint32_t seed)
{
   // floor (not truncation) keeps cells correct for negative coordinates. The four cell corners
   // get hashed values, and the eased weights sx, sy give a bilinear blend with no crease at cell
   // borders; at an integer point it returns that corner's hash exactly.
   const int ix = int(std::floor(x)), iy = int(std::floor(y));
   const double fx = x - ix, fy = y - iy;
   const double sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
   const double a = hash2(ix, iy, seed), b = hash2(ix + 1, iy, seed);
   const double c = hash2(ix, iy + 1, seed), d = hash2(ix + 1, iy + 1, seed);
   return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

double fbm(double x, double y, uint32_t seed)
{
   // Five octaves at amplitudes 0.5, 0.25, 0.125, 0.0625 and 0.03125, which add up to 0.96875, so
   // dividing by that keeps the sum in [0, 1). Each octave scales the coordinates by 2.03 and
   // takes its own seed, seed + octave.
   double sum = 0, amp = 0.5;
   for (int octave = 0; octave < 5; octave++) {
      sum += amp * noise(x, y, seed + octave);
      x *= 2.03;
      y *= 2.03;
      amp *= 0.5;
   }
   return sum / 0.96875;
}

// A small deterministic generator for placing things.
struct dice {
   // Each next() takes one linear congruential step and passes the state through hash32. Every
   // draw shifts all later ones, so adding or moving a call changes every placement made after it.
   uint32_t state;
   double next()
   {
      state = state * 1664525U + 1013904223U;
      return (hash32(state) & 0xffffff) / double(0x1000000);
   }
   // A value in [lo, hi), using one draw.
   double between(double lo, double hi) { return lo + (hi - lo) * next(); }
};

// ---------------------------------------------------------------- picture

const int picture_w = 800, picture_h = 600;

// The sun's centre and disc radius in pixels, shared by the sky, the star placement and the cloud
// lighting.
struct sun_place {
   double x = 617, y = 208, radius = 36;
} const sun;

// Each ridge gives the y of a layer's top edge at column x (larger y is lower on screen); this one
// swings about 238 by up to some 70 pixels, and the near, hill and meadow ridges sit further down
// in turn.
double far_ridge(double x)
{
   return 238 + 34 * std::sin(x * 0.0112 + 1.3) + 20 * std::sin(x * 0.029 + 0.4)
      + 16 * (fbm(x / 38.0, 3.5, 11) - 0.5);
}

double near_ridge(double x)
{
   return 300 + 26 * std::sin(x * 0.0085 + 2.1) + 12 * std::sin(x * 0.023 + 4.0)
      + 10 * (fbm(x / 30.0, 7.5, 23) - 0.5);
}

double hill_ridge(double x)
{
   return 368 + 24 * std::sin(x * 0.0066 + 0.7) + 9 * std::sin(x * 0.019 + 1.9);
}

double meadow_ridge(double x)
{
   return 508 + 16 * std::sin(x * 0.0105 + 2.5) + 6 * std::sin(x * 0.031);
}

colour sky_at(double x, double y)
{
   const double u = x / picture_w;
   const colour top = mix(rgb(12, 16, 74), rgb(96, 28, 126), u);
   const colour middle = mix(rgb(104, 58, 150), rgb(150, 84, 150), u);
   const colour low = mix(rgb(236, 104, 128), rgb(255, 178, 92), u);
   // The gradient spans the first 335 rows; below that the low colour holds.
   const double t = clamp01(y / 335.0);
   colour c = t < 0.5 ? mix(top, middle, t / 0.5) : mix(middle, low, (t - 0.5) / 0.5);
   const double d = std::hypot(x - sun.x, y - sun.y);
   c = add(c, scale(rgb(255, 190, 110), 0.6 * std::exp(-d / 120.0)));
   const double disc = edge(d - sun.radius);
   return mix(c, rgb(255, 244, 196), disc);
}

struct star {
   double x, y, size, light;
};

// Rejection sampling: a candidate stays only when d.next() * 230 is at least y + max(0, 300 -
// distance to the sun). At y = 0 and 300 pixels or more from the sun it always stays; at y = 115
// that far off, about half the time; within 70 pixels of the sun, never. A rejection uses three
// draws and a kept star five.
std::vector<star> make_stars()
{
   std::vector<star> stars;
   dice d{101};
   while (stars.size() < 170) {
      const double x = d.between(0, picture_w), y = d.between(0, 230);
      // Fewer stars where the sky is already bright.
      if (d.next() * 230 < y + std::max(0.0, 300 - std::hypot(x - sun.x, y - sun.y)))
         continue;
      stars.push_back({x, y, d.between(0.5, 1.5), d.between(0.45, 1.0)});
   }
   return stars;
}

// Built once when the program starts, before any pixel is drawn; it reads sun, defined above.
const std::vector<star> stars = make_stars();

colour add_stars(colour c, double x, double y)
{
   // Stars lie above y = 230 and reach at most 4 pixels, so nothing below 240 can be touched.
   if (y > 240)
      return c;
   for (const star &s : stars) {
      const double dx = x - s.x, dy = y - s.y;
      // Past 4 pixels even the largest star (size 1.5) gives exp(-16 / 2.25), under 0.001, so the
      // loop skips it.
      if (std::fabs(dx) > 4 || std::fabs(dy) > 4)
         continue;
      // A soft dot with a faint cross so the brighter stars twinkle.
      const double dot = std::exp(-(dx * dx + dy * dy) / (s.size * s.size));
      // exp(-|dx * dy| * 4) is 1 along both axes and falls fast off them, stretching the glow into
      // a plus.
      const double cross = 0.35 * std::exp(-std::fabs(dx * dy) * 4) *
         std::exp(-(dx * dx + dy * dy) / (6 * s.size * s.size));
      c = mix(c, rgb(255, 250, 230), clamp01((dot + cross) * s.light));
   }
   return c;
}

// A faint band of the Milky Way running down from the top middle to the left.
colour add_milky_way(colour c, double x, double y)
{
   // Signed distance from the line y = 150 - 0.3x, in units of 42 pixels: the band's middle is at
   // y = 150 at x = 0 and at y = 30 at x = 400. The glow falls off as exp(-across²).
   const double across = (y - 150 + x * 0.3) / 42.0;  // 0 on the band's middle line
   if (std::fabs(across) > 3 || y > 260)
      return c;
   // The band is mottled by noise, between 0.35 and 1.25 of its plain strength.
   const double glow = std::exp(-across * across) * (0.35 + 0.9 * smoothstep(0.35, 0.8, fbm(x / 26, y / 26, 41)));
   const double fade = 1 - smoothstep(120, 260, y);
   return mix(c, rgb(196, 170, 236), clamp01(0.42 * glow * fade));
}

// A thin crescent moon low over the left hand sky.
colour add_moon(colour c, double x, double y)
{
   // A lit disc of radius 17 at (128, 46) less a shadow disc of radius 15 at (137, 40), offset
   // right and up, leaves a crescent on the lower left.
   const double d = std::hypot(x - 128, y - 46), shadow = std::hypot(x - 137, y - 40);
   const double lit = edge(d - 17) * (1 - edge(shadow - 15));
   return mix(c, rgb(250, 244, 214), lit);
}

// High wisps of cirrus in the upper right, slanting and lit by the sun.
colour add_cirrus(colour c, double x, double y)
{
   if (y > 170 || x < 300)
      return c;
   // Coordinates rotated into the streaks' direction; the noise is stretched 230 along and 8
   // across, so it forms long thin wisps.
   const double along = x * 0.94 - y * 0.34, across = x * 0.34 + y * 0.94;
   const double n = fbm(along / 230, across / 8, 131);
   // Fades in from x = 300 to 470 and out from y = 110 to 170, matching the early return above.
   const double reach = smoothstep(300, 470, x) * (1 - smoothstep(110, 170, y));
   const double density = smoothstep(0.5, 0.74, n) * reach;
   const colour wisp = mix(rgb(236, 130, 196), rgb(255, 206, 150), clamp01((x - 400) / 400));
   return mix(c, wisp, 0.7 * density);
}

// A shooting star falling towards the left.
colour add_shooting_star(colour c, double x, double y)
{
   // Head at (606, 66), tail at (716, 14). t projects the pixel onto that segment, clamped to it,
   // and d is the distance to the nearest point. Width falls from 1.9 at the head to 0.3 at the
   // tail and opacity from 1 to 0: halfway, 1.1 wide at half strength.
   const double hx = 606, hy = 66, tx = 716, ty = 14;
   const double lx = tx - hx, ly = ty - hy, length2 = lx * lx + ly * ly;
   const double t = clamp01(((x - hx) * lx + (y - hy) * ly) / length2);
   const double d = std::hypot(x - (hx + t * lx), y - (hy + t * ly));
   const double width = 1.6 * (1 - t) + 0.3;
   return mix(c, rgb(255, 250, 220), (1 - t) * edge(d - width));
}

colour add_clouds(colour c, double x, double y)
{
   if (y > 300)
      return c;
   // Clouds only between y = 0 and 300, at full strength from 40 to 220.
   const double band = smoothstep(0, 40, y) * (1 - smoothstep(220, 300, y));
   const double n = fbm(x / 170.0 + y / 900.0, y / 38.0, 51);
   const double density = smoothstep(0.52, 0.72, n) * band;
   // Where density is 0 the second noise lookup below is skipped.
   if (density <= 0)
      return c;
   // Lit from below by the low sun: dark violet tops, warm undersides.
   const double under = clamp01(fbm(x / 170.0 + y / 900.0, (y - 9) / 38.0, 51) - n + 0.5);
   const double warm = clamp01(y / 260.0 + 0.4 * std::exp(-std::hypot(x - sun.x, y - sun.y) / 150));
   colour cloud = mix(rgb(84, 54, 122), rgb(255, 176, 160), warm);
   cloud = mix(cloud, rgb(255, 226, 200), clamp01((under - 0.5) * 3) * warm);
   return mix(c, cloud, 0.92 * density);
}

// Envelope centre and radius; s indexes the three stripe colours, and the middle stripe is always
// white.
struct balloon {
   double cx, cy, r;
   colour stripes[3];
};

// A striped hot-air balloon drifting in the sky.
colour add_balloon(colour c, double x, double y, const balloon &b)
{
   const double cx = b.cx, cy = b.cy, r = b.r;
   // Bounding box: the envelope spans cy - r to its neck at cy + 1.25r, and the basket ends at cy
   // + 1.8r + 0.325r, above cy + 2.3r.
   if (std::fabs(x - cx) > r + 2 || y < cy - r - 2 || y > cy + 2.3 * r)
      return c;
   // Envelope: a circle that narrows to a neck below its centre.
   const double dy = y - cy;
   // Half width: a circle above the centre; below it, narrowing from r to 0.38r at the neck (dy =
   // 1.25r), where the ropes start at the same spread.
   const double half = dy < 0 ? std::sqrt(std::max(0.0, r * r - dy * dy))
                              : r * (1 - 0.62 * std::pow(clamp01(dy / (1.25 * r)), 1.4));
   if (dy < 1.25 * r) {
      const double cover = edge(std::fabs(x - cx) - half) * edge(cy - r - y);
      if (cover > 0) {
         const double across = (x - cx) / std::max(half, 1.0);
         // asin maps across from -1..1 to an angle, so seven stripes of equal angle look narrower
         // towards the edges, as on a sphere. At across = 1 the index reaches 7 and is clamped to
         // 6; order mirrors the colours round the white middle.
         const int stripe = int(std::floor((std::asin(clamp01(std::fabs(across)) * (across < 0 ? -1 : 1)) / pi + 0.5) * 7));
         const int order[] = {0, 1, 2, 3, 2, 1, 0};
         const int s = order[std::clamp(stripe, 0, 6)];
         colour cloth = s == 3 ? rgb(250, 250, 240) : b.stripes[s];
         // Lit from the sun on the right.
         cloth = scale(cloth, 0.55 + 0.45 * clamp01(0.5 + 0.5 * across - 0.25 * dy / r));
         c = mix(c, cloth, cover);
      }
   }
   // Ropes and basket.
   const double neck = cy + 1.25 * r, basket_top = cy + 1.8 * r;
   if (y > neck && y < basket_top) {
      const double t = (y - neck) / (basket_top - neck);
      // Two ropes from ±0.38r at the neck to ±0.22r at the basket, 0.015r thick.
      const double spread = r * (0.38 * (1 - t) + 0.22 * t);
      const double rope = std::min(std::fabs(x - (cx - spread)), std::fabs(x - (cx + spread)));
      c = mix(c, rgb(60, 40, 30), 0.8 * edge(rope - 0.015 * r));
   }
   const double basket = 0.25 * r;
   // Basket 0.5r wide and 0.325r tall, shaded from left to right.
   if (y >= basket_top && y < basket_top + 1.3 * basket && std::fabs(x - cx) < basket)
      c = mix(rgb(120, 72, 36), rgb(160, 104, 52), clamp01((x - cx + basket) / (2 * basket)));
   return c;
}

// A loose V of birds heading for the sun.
colour add_birds(colour c, double x, double y)
{
   // Each bird: x, y and half-span in pixels.
   const double birds[][3] = {{402, 118, 9}, {421, 108, 8}, {436, 124, 7}, {455, 99, 8},
                              {470, 131, 6}, {488, 112, 6}};
   for (const auto &b : birds) {
      const double dx = x - b[0], dy = y - b[1], span = b[2];
      if (std::fabs(dx) > span + 1 || std::fabs(dy) > span)
         continue;
      // The wing line's offset from the body: 0 at the middle, -0.285 span (higher) halfway out,
      // +0.15 span at the tips; the stroke is drawn where the pixel is within about 0.7 of it.
      const double wing = -0.45 * span * std::sin(pi * std::fabs(dx) / span) * 0.8 + 0.15 * std::fabs(dx);
      c = mix(c, rgb(40, 24, 50), edge(std::fabs(dy - wing) - 0.7));
   }
   return c;
}

colour mountains(colour c, double x, double y)
{
   // slope is the ridge's drop over 4 pixels; positive where it descends to the right, a face
   // turned to the sun, which the scale below lightens near the top.
   const double far = far_ridge(x);
   if (y > far - 1) {
      const double slope = far_ridge(x + 2) - far_ridge(x - 2);
      const double depth = y - far;
      colour m = mix(rgb(150, 104, 176), rgb(92, 70, 140), clamp01(depth / 90));
      // Faces turned to the sun on the right are lit.
      m = scale(m, 0.82 + 0.35 * clamp01(0.5 + slope * 0.12) * std::exp(-depth / 70));
      // Snow only on peaks above y = 232, in full where the ridge is at or above 212, and only
      // within some 8 to 20 pixels of the ridge, the limit made ragged by noise.
      const double snow = (1 - smoothstep(8, 20, depth + 10 * fbm(x / 9, y / 9, 61))) *
         smoothstep(232, 212, far);
      m = mix(m, mix(rgb(200, 190, 230), rgb(255, 236, 226), clamp01(0.5 + slope * 0.2)), snow);
      m = mix(m, rgb(214, 128, 140), 0.35 * smoothstep(290, 340, y));
      c = mix(c, m, edge(far - y));
   }
   // The nearer range is wooded: a saw of fir tops along its ridge.
   const int cell = int(std::floor(x / 7));
   const double in_cell = x / 7 - cell;
   const double fir = (3 + 7 * hash2(cell, 0, 73)) * (1 - 2 * std::fabs(in_cell - 0.5));
   const double near = near_ridge(x) - fir;
   if (y > near - 1) {
      // Depth is taken from the smooth ridge, not the teeth, so the shading does not jump from
      // tree to tree.
      const double depth = y - near_ridge(x);
      colour m = mix(rgb(44, 88, 126), rgb(84, 64, 120), clamp01(x / picture_w));
      m = mix(m, rgb(26, 58, 64), clamp01(depth / 60));
      m = scale(m, 0.72 + 0.5 * fbm(x / 4.5, y / 8, 71));
      // Evening mist gathers in the valley at the foot of the woods.
      const double mist = smoothstep(310, 372, y + 40 * (fbm(x / 60, y / 20, 79) - 0.5));
      m = mix(m, rgb(200, 150, 178), 0.6 * mist);
      c = mix(c, m, edge(near - y));
   }
   return c;
}

// The index is hashed before picking one of the eight colours, so neighbouring fields do not fall
// into a repeating order.
colour field_colour(int index)
{
   const colour palette[] = {rgb(226, 186, 64), rgb(118, 176, 62), rgb(66, 128, 58),
                             rgb(156, 112, 196), rgb(190, 110, 62), rgb(150, 196, 80),
                             rgb(238, 150, 60), rgb(96, 150, 90)};
   return palette[hash32(uint32_t(index) * 2654435761U) % 8];
}

// Patchwork fields on the rolling hills, each ploughed in its own direction.
colour fields(colour c, double x, double y)
{
   const double top = hill_ridge(x);
   if (y < top - 1)
      return c;
   const double depth = y - top;
   // Fields grow with depth: u shears columns by 0.55 pixels a row so their borders slant, columns
   // are 80 + 0.5 depth wide, and rows deepen too, the first border falling at depth 40 (where
   // depth = 26 + 0.35 depth).
   const double u = x + 0.55 * depth, row = depth / (26 + depth * 0.35);
   const int col_index = int(std::floor(u / (80 + depth * 0.5)));
   const int row_index = int(std::floor(row));
   const int index = col_index * 31 + row_index * 7;
   colour f = field_colour(index);
   // Each field ploughs at its own angle from hash2, in furrows 5 + 0.04 depth pixels apart that
   // shade it between 0.78 and 1.
   const double angle = hash2(col_index, row_index, 83) * pi;
   const double spacing = 5 + depth * 0.04;
   const double furrow = 0.5 + 0.5 * std::sin((x * std::cos(angle) + y * std::sin(angle)) * 2 * pi / spacing);
   f = scale(f, 0.78 + 0.22 * furrow);
   // Hedges between the fields.
   const double in_row = row - row_index, in_col = u / (80 + depth * 0.5) - col_index;
   // Hedges darken the first 6% of each row and the first 5% of each column.
   const double hedge = std::max(smoothstep(0.06, 0.0, in_row), smoothstep(0.05, 0.0, in_col));
   f = mix(f, rgb(40, 78, 40), 0.85 * hedge);
   // Haze near the horizon, shade further down towards the meadow.
   f = mix(f, rgb(200, 140, 150), 0.3 * (1 - smoothstep(0, 45, depth)));
   f = scale(f, 1.05 - 0.2 * clamp01(depth / 140));
   return mix(c, f, edge(top - y));
}

colour river(colour c, double x, double y)
{
   // t counts rows below y = 352; the centre wanders by up to 70 pixels while drifting 0.55 pixels
   // right a row, and the half-width grows from 2 to about 24 at the bottom (t = 248).
   if (y < 352)
      return c;
   const double t = y - 352;
   const double centre = 330 + 70 * std::sin(t * 0.021) + t * 0.55;
   const double half = 2 + t * 0.09;
   const double d = std::fabs(x - centre) - half;
   // Pixels more than 3 pixels outside the water are left alone.
   if (d > 3)
      return c;
   colour w = mix(rgb(170, 150, 220), rgb(120, 170, 230), clamp01(t / 250));
   const double ripple = fbm(x / 6, y / 1.6, 91);
   w = mix(w, rgb(255, 220, 200), 0.5 * smoothstep(0.6, 0.8, ripple));
   // Darkens the water within 2.5 pixels of its edge, and edge(d - 1) below carries that dark rim
   // a pixel past it as a bank.
   w = mix(w, rgb(56, 70, 60), 0.6 * smoothstep(-2.5, 0, d));
   return mix(c, w, edge(d - 1));
}

struct tree {
   double x, base, height;
};

// 42 trees at x 10 to 790, each standing 2 to 120 pixels below the hill ridge and taller the lower
// it stands: a base at 400 gives 22.8 to 36.8 pixels. Each tree uses three draws.
std::vector<tree> make_trees()
{
   std::vector<tree> trees;
   dice d{202};
   for (int i = 0; i < 42; i++) {
      const double x = d.between(10, 790);
      const double base = hill_ridge(x) + d.between(2, 120);
      trees.push_back({x, base, 14 + (base - 360) * 0.22 + d.between(0, 14)});
   }
   // Far trees first so nearer ones stand in front.
   std::sort(trees.begin(), trees.end(), [](const tree &a, const tree &b) { return a.base < b.base; });
   return trees;
}

const std::vector<tree> trees = make_trees();

colour add_trees(colour c, double x, double y)
{
   for (const tree &t : trees) {
      const double top = t.base - t.height, w = t.height * 0.34;
      if (y < top - 1 || y > t.base + 4 || std::fabs(x - t.x) > w + 2)
         continue;
      // Three tiers of a fir, the sunny right side lighter.
      const double along = (y - top) / t.height;
      // The fractional part of along * 3 rises from 0 to 1 three times down the tree, widening
      // each tier downward, while 0.3 + 0.7 along widens the whole tree towards its base.
      const double tier = std::fmod(along * 3, 1.0);
      const double half = w * (0.3 + 0.7 * along) * (0.55 + 0.45 * tier);
      const colour needles = x > t.x ? rgb(52, 112, 60) : rgb(24, 62, 40);
      // Needles only above the base; the trunk, 2.8 pixels wide, runs from the base down 4 pixels.
      if (along <= 1)
         c = mix(c, needles, edge(std::fabs(x - t.x) - half) * edge(top - y));
      if (y > t.base - 1)
         c = mix(c, rgb(84, 52, 32), edge(std::fabs(x - t.x) - 1.4) * edge(y - t.base - 4));
   }
   return c;
}

// A cottage with a red roof beside the river.
colour add_cottage(colour c, double x, double y)
{
   // Walls from x = 520 to 566, eaves at y = 432, ground at 458; the box lets the roof overhang
   // and the chimney rise.
   const double left = 520, right = 566, eaves = 432, ground = 458;
   if (x < left - 8 || x > right + 8 || y < 404 || y > ground + 1)
      return c;
   if (y >= eaves) {
      // The wall right of 548 is in shade; two yellow windows and a brown door are painted over
      // it.
      colour wall = x < 548 ? rgb(240, 226, 196) : rgb(196, 176, 150);
      if ((x > 527 && x < 537 && y > 438 && y < 447) || (x > 552 && x < 560 && y > 438 && y < 447))
         wall = rgb(250, 210, 90);
      if (x > 540 && x < 547 && y > 444)
         wall = rgb(110, 60, 40);
      c = mix(c, wall, edge(left - x) * edge(x - right) * edge(y - ground));
   }
   // The roof ridge runs from the left gable to the right; a chimney on top.
   const double roof_top = 408 + (x - left) * 0.06;
   const double slope = std::fabs(x - (left + right) / 2) * 0.18;
   if (y < eaves + 1) {
      const colour tile = (int(std::floor(y / 4)) % 2) ? rgb(176, 48, 40) : rgb(150, 36, 34);
      c = mix(c, tile, edge(roof_top + slope - y) * edge(y - eaves) * edge(left - 6 - x) * edge(x - right - 6));
   }
   // The chimney is set outright, without soft edges, from y = 400 down to the roof line.
   if (x > 552 && x < 558 && y > 400 && y < roof_top + slope)
      c = rgb(120, 64, 52);
   return c;
}

colour meadow(colour c, double x, double y)
{
   const double top = meadow_ridge(x);
   if (y < top - 1)
      return c;
   const double depth = y - top;
   colour g = mix(rgb(92, 160, 56), rgb(28, 86, 36), clamp01(depth / 100));
   // Tall grass: streaks that run up and down and lean with the wind.
   const double blades = fbm((x + 0.35 * (600 - y)) / 2.2, y / 26, 121);
   g = scale(g, 0.7 + 0.6 * blades);
   // A warm fringe of light along the meadow's top edge, fading over some 14 pixels.
   g = mix(g, rgb(240, 200, 110), 0.25 * std::exp(-depth / 14));
   return mix(c, g, edge(top - y));
}

struct flower {
   double x, y, size;
   colour petals;
};

// Candidates fall between y = 490 and 600; they stay only at least 4 pixels below the meadow's
// ridge and with chance (y - 470) / 130, about 0.23 at 500 and 1 at 600, so flowers thicken
// towards the bottom. Size grows with y, and sorting by y lets nearer flowers be painted over
// farther ones.
std::vector<flower> make_flowers()
{
   const colour kinds[] = {rgb(236, 40, 52), rgb(255, 216, 48), rgb(250, 246, 240),
                           rgb(170, 90, 220), rgb(255, 130, 40), rgb(240, 110, 180)};
   std::vector<flower> flowers;
   dice d{303};
   while (flowers.size() < 230) {
      const double x = d.between(0, picture_w), y = d.between(490, 600);
      if (y < meadow_ridge(x) + 4 || d.next() > (y - 470) / 130)
         continue;
      flowers.push_back({x, y, 1.6 + (y - 500) * 0.03 + d.between(0, 1.2), kinds[int(d.next() * 6)]});
   }
   std::sort(flowers.begin(), flowers.end(), [](const flower &a, const flower &b) { return a.y < b.y; });
   return flowers;
}

const std::vector<flower> flowers = make_flowers();

colour add_flowers(colour c, double x, double y)
{
   if (y < 480)
      return c;
   for (const flower &f : flowers) {
      const double dx = x - f.x, dy = y - f.y;
      // Box: 2 sizes either side, 2 above and 7 below, covering the 6-size stem.
      if (std::fabs(dx) > f.size * 2 || dy > f.size * 7 || dy < -f.size * 2)
         continue;
      // A stem below, five petals and a dark heart.
      if (dy > 0)
         c = mix(c, rgb(40, 100, 30), edge(std::fabs(dx) - 0.5) * edge(dy - f.size * 6));
      const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      // Petal radius varies with cos(5a + x), giving five lobes, turned by each flower's x so no
      // two face the same way.
      const double petal = f.size * (0.75 + 0.35 * std::cos(5 * a + f.x));
      c = mix(c, f.petals, edge(r - petal));
      c = mix(c, rgb(110, 70, 20), edge(r - f.size * 0.35));
   }
   return c;
}

// Each layer blends over what the ones before it left, so the order matters: the sky and what
// flies in it first, then the land from far to near, each nearer layer covering those behind.
colour scene(double x, double y)
{
   colour c = sky_at(x, y);
   c = add_milky_way(c, x, y);
   c = add_stars(c, x, y);
   c = add_moon(c, x, y);
   c = add_cirrus(c, x, y);
   c = add_shooting_star(c, x, y);
   c = add_clouds(c, x, y);
   c = add_birds(c, x, y);
   const balloon near_balloon{232, 150, 40, {rgb(230, 52, 60), rgb(255, 214, 64), rgb(40, 150, 220)}};
   const balloon far_balloon{64, 230, 13, {rgb(60, 180, 90), rgb(255, 150, 40), rgb(130, 70, 200)}};
   c = add_balloon(c, x, y, far_balloon);
   c = add_balloon(c, x, y, near_balloon);
   c = mountains(c, x, y);
   c = fields(c, x, y);
   c = river(c, x, y);
   c = add_cottage(c, x, y);
   c = add_trees(c, x, y);
   c = meadow(c, x, y);
   c = add_flowers(c, x, y);
   // A gentle vignette draws the eye inwards.
   const double vx = (x - 400) / 400, vy = (y - 300) / 300;
   return scale(c, 1 - 0.16 * (vx * vx + vy * vy) / 2);
}

// Clamps to 0..255 and rounds to the nearest whole value.
int channel(double v) { return int(std::lround(std::min(255.0, std::max(0.0, v)))); }

bool write_picture(const std::string &path)
{
   FILE *f = std::fopen(path.c_str(), "wb");
   if (!f)
      return false;
   // Binary PPM: a text header, then rows from the top, three bytes a pixel.
   std::fprintf(f, "P6\n%d %d\n255\n", picture_w, picture_h);
   std::vector<unsigned char> row(picture_w * 3);
   for (int y = 0; y < picture_h; y++) {
      for (int x = 0; x < picture_w; x++) {
         // Four samples a pixel keep the small shapes smooth.
         colour sum{0, 0, 0};
         // Four samples at quarter offsets, (0.25, 0.25), (0.75, 0.25), (0.25, 0.75) and (0.75,
         // 0.75), averaged.
         for (int s = 0; s < 4; s++)
            sum = add(sum, scene(x + 0.25 + 0.5 * (s % 2), y + 0.25 + 0.5 * (s / 2)));
         row[x * 3] = channel(sum.r / 4);
         row[x * 3 + 1] = channel(sum.g / 4);
         row[x * 3 + 2] = channel(sum.b / 4);
      }
      std::fwrite(row.data(), 1, row.size(), f);
   }
   // The result of fclose is returned so that a failed final write is reported too.
   return std::fclose(f) == 0;
}

// ---------------------------------------------------------------- cursor and icon

struct rgba_image {
   // Rows from the top, four bytes a pixel (R, G, B, alpha), colour not premultiplied by alpha.
   int w, h;
   std::vector<unsigned char> px;
};

bool write_pam(const std::string &path, const rgba_image &image)
{
   FILE *f = std::fopen(path.c_str(), "wb");
   if (!f)
      return false;
   std::fprintf(f, "P7\nWIDTH %d\nHEIGHT %d\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n",
                image.w, image.h);
   std::fwrite(image.px.data(), 1, image.px.size(), f);
   return std::fclose(f) == 0;
}

// The pointer: its tip is the top left pixel, where the game's clicks land.
rgba_image make_cursor()
{
   // 'X' is an opaque black pixel, '.' an opaque white one, ' ' and everything past a row's end
   // transparent; the 23 rows sit in the top left of a 32 × 32 image.
   static const char *const arrow[] = {
      "X",
      "XX",
      "X.X",
      "X..X",
      "X...X",
      "X....X",
      "X.....X",
      "X......X",
      "X.......X",
      "X........X",
      "X.........X",
      "X..........X",
      "X...........X",
      "X......XXXXXX",
      "X...X..X",
      "X..XX..X",
      "X.X  X..X",
      "XX   X..X",
      "X     X..X",
      "      X..X",
      "       X..X",
      "       X..X",
      "        XX",
   };
   rgba_image image{32, 32, std::vector<unsigned char>(32 * 32 * 4, 0)};
   for (int y = 0; y < int(sizeof arrow / sizeof arrow[0]); y++) {
      // Each row stops at its own end, so rows may differ in length.
      for (int x = 0; arrow[y][x]; x++) {
         unsigned char *p = &image.px[(y * 32 + x) * 4];
         if (arrow[y][x] == ' ')
            continue;
         const unsigned char v = arrow[y][x] == 'X' ? 0 : 255;
         p[0] = p[1] = p[2] = v;
         p[3] = 255;
      }
   }
   return image;
}

// The window icon: a little landscape cut into four tiles, one of them
// still turned, on a rounded dark-blue plate.
colour icon_scene(double u, double v)
{
   // u and v run from 0 to 1 over the whole little landscape: a sky gradient down to v = 0.62, a
   // sun of radius 0.13 at (0.68, 0.34), and a hill. Multiplying distances by 40 gives edges about
   // a fortieth of the scene wide.
   colour c = mix(rgb(40, 40, 130), rgb(255, 150, 90), clamp01(v / 0.62));
   const double sun_d = std::hypot(u - 0.68, v - 0.34);
   c = mix(c, rgb(255, 236, 150), edge((sun_d - 0.13) * 40));
   const double hill = 0.62 + 0.1 * std::sin(u * 5.5 + 0.6);
   c = mix(c, mix(rgb(110, 200, 70), rgb(30, 110, 50), clamp01((v - hill) * 3)), edge((hill - v) * 40));
   return c;
}

rgba_image make_icon()
{
   // 48 × 48 pixels, 4 × 4 = 16 samples each.
   const int size = 48, grid = 4;
   const double plate = 1.5, gap = 2, inset = 5, corner = 8;
   // Each tile is (48 - 10 - 2) / 2 = 18 pixels, at 5..23 and 25..43 across and down.
   const double tile = (size - 2 * inset - gap) / 2;
   rgba_image image{size, size, std::vector<unsigned char>(size * size * 4, 0)};
   for (int y = 0; y < size; y++) {
      for (int x = 0; x < size; x++) {
         colour sum{0, 0, 0};
         double alpha = 0;
         for (int s = 0; s < grid * grid; s++) {
            const double px = x + (s % grid + 0.5) / grid, py = y + (s / grid + 0.5) / grid;
            // Rounded plate.
            const double qx = std::max(std::fabs(px - size / 2.0) - (size / 2.0 - plate - corner), 0.0);
            const double qy = std::max(std::fabs(py - size / 2.0) - (size / 2.0 - plate - corner), 0.0);
            if (std::hypot(qx, qy) > corner)
               continue;
            alpha += 1;
            colour c = rgb(24, 30, 70);
            const double lx = px - inset, ly = py - inset;
            // Samples are split between the tiles at the middle of the gap; those in the gap or
            // the margin keep the plate's colour.
            const int col = lx < tile + gap / 2 ? 0 : 1, row = ly < tile + gap / 2 ? 0 : 1;
            const double tx = lx - col * (tile + gap), ty = ly - row * (tile + gap);
            if (tx >= 0 && ty >= 0 && tx < tile && ty < tile) {
               double u = tx / tile, v = ty / tile;
               // The top right tile is a quarter turn out.
               if (col == 1 && row == 0) {
                  const double t = u;
                  u = v;
                  v = 1 - t;
               }
               // Each tile shows its own quarter of the scene.
               c = icon_scene((col + u) / 2, (row + v) / 2);
            }
            sum = add(sum, c);
         }
         unsigned char *p = &image.px[(y * size + x) * 4];
         // The colour is averaged over covered samples only, so edge pixels keep the plate's
         // colour rather than fading to black; their coverage goes into alpha, and a pixel with
         // none stays all 0.
         if (alpha > 0) {
            p[0] = channel(sum.r / alpha);
            p[1] = channel(sum.g / alpha);
            p[2] = channel(sum.b / alpha);
         }
         p[3] = channel(255 * alpha / (grid * grid));
      }
   }
   return image;
}

// ---------------------------------------------------------------- music

const int rate = 44100;
// 8 bars of 4 beats at 0.5 seconds make 16 seconds, 705600 frames.
const int beats_per_bar = 4, bars = 8;
const double beat_seconds = 0.5;  // 120 beats a minute
const int loop_frames = int(bars * beats_per_bar * beat_seconds * rate);

// Stereo sound on a circle: a note that runs past the end continues at the
// start, so the loop's end flows into its beginning with no seam.
struct loop_buffer {
   std::vector<double> left = std::vector<double>(loop_frames, 0.0);
   std::vector<double> right = std::vector<double>(loop_frames, 0.0);
   void add(long frame, double value, double pan)
   {
      // C++'s % keeps the sign of the left side, so the second % maps negatives too: frame -1 goes
      // to loop_frames - 1 and loop_frames + 5 to 5.
      const long i = ((frame % loop_frames) + loop_frames) % loop_frames;
      // Equal-power pan: -1 is left only, 0 gives each side about 0.707; left² + right² is 1 at
      // every pan.
      left[i] += value * std::sqrt(0.5 * (1 - pan));
      right[i] += value * std::sqrt(0.5 * (1 + pan));
   }
};

// Note 69 is 440 Hz and each step a semitone: 81 is 880 Hz.
double midi_hz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// One beat is 22050 frames; 0.75 beats is 16537.5, rounded to 16538.
long beat_frame(double beat) { return std::lround(beat * beat_seconds * rate); }

// Raised-cosine rise over `rise` seconds and fall over the last `fall` seconds.
double envelope(double t, double length, double rise, double fall)
{
   if (t < 0 || t >= length)
      return 0;
   double e = 1;
   if (t < rise)
      e *= 0.5 - 0.5 * std::cos(pi * t / rise);
   if (t > length - fall)
      e *= 0.5 - 0.5 * std::cos(pi * (length - t) / fall);
   return e;
}

// Warm sustained chord tones, slightly detuned between the ears.
void pad_note(loop_buffer &out, double start_beat, double beats, int note, double gain)
{
   // A pad note lasts its beats plus one second (4 beats, 3 seconds), overlapping the next chord.
   // The two sides are detuned by ±0.15% and panned ±0.9, and a 0.3 Hz swell moves the level
   // between 0.7 and 1.
   const double f = midi_hz(note), length = beats * beat_seconds + 1.0;
   const long start = beat_frame(start_beat);
   for (long i = 0; i < long(length * rate); i++) {
      const double t = double(i) / rate;
      const double e = gain * envelope(t, length, 0.45, 1.1);
      for (int side = 0; side < 2; side++) {
         const double g = f * (side ? 1.0015 : 0.9985);
         const double v = std::sin(2 * pi * g * t) + 0.28 * std::sin(4 * pi * g * t)
            + 0.1 * std::sin(6 * pi * g * t + 0.7);
         out.add(start + i, e * v * (0.85 + 0.15 * std::sin(2 * pi * 0.3 * t)), side ? 0.9 : -0.9);
      }
   }
}

// A soft plucked bass.
void bass_note(loop_buffer &out, double start_beat, int note, double gain)
{
   // 1.2 seconds, a 6 ms attack, then decay with a 0.45-second time constant, centred.
   const double f = midi_hz(note), length = 1.2;
   const long start = beat_frame(start_beat);
   for (long i = 0; i < long(length * rate); i++) {
      const double t = double(i) / rate;
      const double e = gain * envelope(t, length, 0.006, 0.15) * std::exp(-t / 0.45);
      const double v = std::sin(2 * pi * f * t) + 0.35 * std::sin(4 * pi * f * t)
         + 0.12 * std::sin(6 * pi * f * t);
      out.add(start + i, e * v, 0.0);
   }
}

// A bell-like melody voice (two-operator FM) with a ping-pong echo.
void bell_note(loop_buffer &out, double start_beat, int note, double gain, double pan, bool echo)
{
   const double f = midi_hz(note), length = 2.2;
   const long start = beat_frame(start_beat);
   // Echoes come every 0.75 beats (16538 frames) at 1, 0.32, 0.16 and 0.07 of the note,
   // alternating sides; those running past the loop's end wrap to its start.
   const long echo_frames = beat_frame(0.75);
   const double echo_gain[] = {1.0, 0.32, 0.16, 0.07};
   const int taps = echo ? 4 : 1;
   for (long i = 0; i < long(length * rate); i++) {
      const double t = double(i) / rate;
      const double e = gain * envelope(t, length, 0.004, 0.3) * std::exp(-t / 0.55);
      // The modulation depth decays from 1.6 with a 0.25-second time constant, so the bright
      // strike mellows towards a plain sine; the modulator runs at twice the note.
      const double index = 1.6 * std::exp(-t / 0.25);
      const double v = std::sin(2 * pi * f * t + index * std::sin(2 * pi * 2 * f * t));
      for (int k = 0; k < taps; k++)
         out.add(start + i + k * echo_frames, echo_gain[k] * e * v, k % 2 ? -pan : pan);
   }
}

// A quiet shaker on the off-beats, from a fixed noise sequence.
void shaker(loop_buffer &out, double start_beat, double gain, uint32_t seed)
{
   const double length = 0.09;
   const long start = beat_frame(start_beat);
   // Seeded per hit, so every shake has its own noise yet the same on every run.
   dice d{seed};
   double previous = 0;
   for (long i = 0; i < long(length * rate); i++) {
      const double t = double(i) / rate;
      const double white = d.next() * 2 - 1;
      const double bright = white - previous;  // a first difference keeps the hiss high
      previous = white;
      out.add(start + i, gain * envelope(t, length, 0.004, 0.05) * std::exp(-t / 0.03) * bright, 0.45);
   }
}

struct chord {
   int bass;
   int tones[3];
};

struct melody_note {
   double beat, length;
   int note;
};

loop_buffer compose()
{
   // C, A minor, F, G, C, E minor, F, G: one chord a bar.
   const chord chords[bars] = {
      {48, {64, 67, 72}}, {45, {64, 69, 72}}, {41, {65, 69, 72}}, {43, {62, 67, 71}},
      {48, {64, 67, 72}}, {40, {64, 67, 71}}, {41, {65, 69, 72}}, {43, {62, 67, 71}},
   };
   // Each note: start beat, length in beats, note number, 32 beats in all.
   const melody_note tune[] = {
      {0, 1, 76}, {1, 1, 79}, {2, 0.5, 81}, {2.5, 1.5, 79},
      {4, 1, 76}, {5, 1, 72}, {6, 0.5, 74}, {6.5, 1.5, 76},
      {8, 1, 77}, {9, 1, 81}, {10, 1, 84}, {11, 1, 81},
      {12, 1.5, 79}, {13.5, 0.5, 77}, {14, 1, 76}, {15, 1, 74},
      {16, 1, 76}, {17, 1, 79}, {18, 1, 84}, {19, 0.5, 83}, {19.5, 0.5, 81},
      {20, 1.5, 79}, {21.5, 0.5, 76}, {22, 1, 71}, {23, 1, 74},
      {24, 1, 72}, {25, 1, 77}, {26, 1.5, 81}, {27.5, 0.5, 79},
      {28, 2, 74}, {30, 1, 71}, {31, 1, 74},
   };
   loop_buffer out;
   // Per bar: three pad tones, bass on beats 1 and 3, and the note seven semitones above on beat
   // 3.5.
   for (int bar = 0; bar < bars; bar++) {
      const double first = bar * beats_per_bar;
      const chord &ch = chords[bar];
      for (int tone : ch.tones)
         pad_note(out, first, beats_per_bar, tone, 0.055);
      bass_note(out, first, ch.bass, 0.30);
      bass_note(out, first + 2, ch.bass, 0.24);
      bass_note(out, first + 3.5, ch.bass + 7, 0.18);
      // Arpeggio in eighths over the chord, an octave down.
      const int pattern[] = {0, 1, 2, 1, 0, 2, 1, 2};
      for (int step = 0; step < 8; step++)
         bell_note(out, first + step * 0.5, ch.tones[pattern[step]] - 12, step % 2 ? 0.045 : 0.06, -0.55, false);
      // Shakes on the four off-beats of each bar, seeds 1000 + bar * 4 + step running 1000 to 1031
      // without repeats.
      for (int step = 0; step < 4; step++)
         shaker(out, first + step + 0.5, 0.05, 1000 + bar * 4 + step);
   }
   // Longer notes strike louder: 0.19 for one beat, 0.22 for two.
   for (const melody_note &m : tune)
      bell_note(out, m.beat, m.note, 0.16 + 0.03 * m.length, 0.3, true);
   return out;
}

bool write_music(const std::string &path)
{
   const loop_buffer music = compose();
   // The peak starts just above 0 so a silent buffer cannot divide by zero; the gain brings the
   // loudest sample to 0.85 of full scale, about 27852, so every rounded sample fits int16.
   double peak = 1e-9;
   for (int i = 0; i < loop_frames; i++)
      peak = std::max({peak, std::fabs(music.left[i]), std::fabs(music.right[i])});
   const double gain = 0.85 * 32767 / peak;
   std::vector<int16_t> samples;
   samples.reserve(size_t(loop_frames) * 2);
   for (int i = 0; i < loop_frames; i++) {
      samples.push_back(int16_t(std::lround(music.left[i] * gain)));
      samples.push_back(int16_t(std::lround(music.right[i] * gain)));
   }
   // Samples are interleaved, left then right.
   return write_wave_16(path, 2, rate, samples);
}

}  // namespace

int main(int argc, char **argv)
{
   if (argc != 2) {
      std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
      return 2;
   }
   const std::string out = argv[1];
   // && stops at the first failure, so files after it are not written.
   const bool ok = write_picture(out + "/obrazek.ppm") && write_pam(out + "/kursor.pam", make_cursor())
      && write_pam(out + "/pimbor.pam", make_icon()) && write_music(out + "/vostrel.wav");
   if (!ok) {
      std::fprintf(stderr, "cannot write into %s\n", out.c_str());
      return 1;
   }
   return 0;
}
