/*
 * Holds the target's geometry and colours as one constant table and hands out views of it. Rows of
 * patches and bar groups get their positions from a left edge and a step, so moving a row means
 * changing one constant. Sheet relies on the sheet being the table's first entry, and code that
 * draws in table order relies on it too, since the other elements lie on top of the paper.
 */
#include "devices/target/target_layout.h"

namespace target {
namespace {

// Also the colour of the "white" patch, which therefore cannot be told from the bare sheet around
// it.
constexpr Colour kPaper{0.91f, 0.90f, 0.88f};
constexpr Colour kBlack{0.04f, 0.04f, 0.05f};
// Brighter than the paper, so that the sheet's outline shows against the lid.
constexpr Colour kLid{0.95f, 0.95f, 0.95f};

// Grey wedge and colour patches: contiguous squares of this size.
constexpr double kPatch = 0.35;
// Eight wedge patches run from 2.75 to 2.75 + 8 * 0.35 = 5.55, which leaves 0.20 inch before the
// photo at 5.75.
constexpr double kPatchLeft = 2.75;
constexpr double kWedgeTop = 1.60;
constexpr double kColourTop = 2.30;
// Bar groups: squares of this size, a gap between them.
constexpr double kBars = 0.40;
constexpr double kBarsLeft = 4.10;
// Leaves a gap of 0.55 - 0.40 = 0.15 inch; the fourth group spans 5.75 to 6.15.
constexpr double kBarsStep = 0.55;
constexpr double kXBarsTop = 0.30;
constexpr double kYBarsTop = 0.90;

constexpr double WedgeX(int i) { return kPatchLeft + i * kPatch; }
constexpr double BarsX(int i) { return kBarsLeft + i * kBarsStep; }

// Keep the sheet first. A bar group's size times its frequency must be a whole number of pairs:
// 0.40 inch at 25 per inch is 10 pairs, at 100 it is 40.
constexpr LayoutElement kLayout[] = {
    {"sheet", Shape::Sheet, {2.50, 0.00, 6.00, 4.50}, kPaper, 0},
    // Reference marks: the reference test finds the left and top edges of
    // the first; the others show a rotation.
    {"ref_mark_1", Shape::Solid, {2.75, 0.25, 0.25, 0.25}, kBlack, 0},
    {"ref_mark_2", Shape::Solid, {2.75, 4.00, 0.25, 0.25}, kBlack, 0},
    {"ref_mark_3", Shape::Solid, {8.00, 4.00, 0.25, 0.25}, kBlack, 0},
    {"reference", Shape::HalfDark, {3.25, 0.25, 0.60, 0.50}, kBlack, 0},
    {"x_bars_1", Shape::XBars, {BarsX(0), kXBarsTop, kBars, kBars}, kBlack, 25},
    {"x_bars_2", Shape::XBars, {BarsX(1), kXBarsTop, kBars, kBars}, kBlack, 50},
    {"x_bars_3", Shape::XBars, {BarsX(2), kXBarsTop, kBars, kBars}, kBlack, 75},
    {"x_bars_4", Shape::XBars, {BarsX(3), kXBarsTop, kBars, kBars}, kBlack, 100},
    {"y_bars_1", Shape::YBars, {BarsX(0), kYBarsTop, kBars, kBars}, kBlack, 25},
    {"y_bars_2", Shape::YBars, {BarsX(1), kYBarsTop, kBars, kBars}, kBlack, 50},
    {"y_bars_3", Shape::YBars, {BarsX(2), kYBarsTop, kBars, kBars}, kBlack, 75},
    {"y_bars_4", Shape::YBars, {BarsX(3), kYBarsTop, kBars, kBars}, kBlack, 100},
    {"white", Shape::Solid, {WedgeX(0), kWedgeTop, kPatch, kPatch}, kPaper, 0},
    {"grey_1", Shape::Solid, {WedgeX(1), kWedgeTop, kPatch, kPatch}, {0.75f, 0.75f, 0.75f}, 0},
    {"grey_2", Shape::Solid, {WedgeX(2), kWedgeTop, kPatch, kPatch}, {0.60f, 0.60f, 0.60f}, 0},
    {"grey_3", Shape::Solid, {WedgeX(3), kWedgeTop, kPatch, kPatch}, {0.45f, 0.45f, 0.45f}, 0},
    {"grey_4", Shape::Solid, {WedgeX(4), kWedgeTop, kPatch, kPatch}, {0.32f, 0.32f, 0.32f}, 0},
    {"grey_5", Shape::Solid, {WedgeX(5), kWedgeTop, kPatch, kPatch}, {0.20f, 0.20f, 0.20f}, 0},
    {"grey_6", Shape::Solid, {WedgeX(6), kWedgeTop, kPatch, kPatch}, {0.10f, 0.10f, 0.10f}, 0},
    {"black", Shape::Solid, {WedgeX(7), kWedgeTop, kPatch, kPatch}, kBlack, 0},
    {"red", Shape::Solid, {WedgeX(0), kColourTop, kPatch, kPatch}, {0.80f, 0.12f, 0.12f}, 0},
    {"green", Shape::Solid, {WedgeX(1), kColourTop, kPatch, kPatch}, {0.15f, 0.65f, 0.25f}, 0},
    {"blue", Shape::Solid, {WedgeX(2), kColourTop, kPatch, kPatch}, {0.12f, 0.20f, 0.70f}, 0},
    {"cyan", Shape::Solid, {WedgeX(3), kColourTop, kPatch, kPatch}, {0.15f, 0.65f, 0.80f}, 0},
    {"magenta", Shape::Solid, {WedgeX(4), kColourTop, kPatch, kPatch}, {0.75f, 0.20f, 0.60f}, 0},
    {"yellow", Shape::Solid, {WedgeX(5), kColourTop, kPatch, kPatch}, {0.90f, 0.85f, 0.15f}, 0},
    {"photo", Shape::Photo, {5.75, 1.60, 2.50, 2.20}, kPaper, 0},
};

}  // namespace

// The span views static storage, so it stays valid for the whole run of the program.
std::span<const LayoutElement> Layout() { return kLayout; }

const LayoutElement& Sheet() { return kLayout[0]; }

Colour LidColour() { return kLid; }

}  // namespace target
