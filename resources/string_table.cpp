/*
 * Holds the texts of the program in one constant array and finds them by id with a binary search.
 * The array's order is checked while compiling, and the search depends on it. Callers get pointers
 * and spans into static storage, so nothing has to be freed.
 */
#include "resources/string_table.h"

#include <algorithm>
#include <iterator>

namespace scanvet_res {
namespace {

// Sorted by id.
constexpr StringEntry kStrings[] = {
    {100, "&About scanvet..."},
    {101, "Before beginning the diagnostics test, \nplease locate the 'test image' in the \nCD-ROM packaging."},
    {102, "The test image looks like this:"},
    {103, "Place the color test image on the scanner glass. Make \nsure the paper is image-side down and straight "
          "against \nthe scanner edge. The top corner of the paper should \nbe squarely in the top right corner of "
          "the scanner bed."},
    {104, "&Continue"},
    {105, "&Start"},
    {107, "Make sure the test target is straight against the \nscanner edge. \nThe top corner of the image should be "
          "squarely \nin the top corner of the scanner bed."},
    {108, "The test image is not found !"},
    {109, "One or more of the scanner tests have failed. \nPlease make sure the test image is in good \ncondition, "
          "replace the image on the scanner \nglass and rerun the scanner test."},
    {110, "ZQ Scanner Diagnostics Test complete. \nThe scanner successfully passed all tests."},
    {111, "MTF test failed"},
    {112, "MTF test completed successfully"},
    {113, "COLOR test failed"},
    {114, "COLOR test completed successfully"},
    {115, "Test image found"},
    {116, "Correct position of the test image :"},
    {117, "Scanning..."},
    {118, "Scanning completed successfully"},
    {119, "Looking for the test image..."},
    {120, "Performing MTF test..."},
    {121, "Performing COLOR test..."},
    {122, kProgramTitle},
    {123, "&Done"},
    {125, "Sorry, could not find required library.\n(Please, reinstall scanning software.)"},
};

// An entry added out of order stops the build here, because StringText would otherwise miss ids.
// Equal ids pass this check, and the lookup then returns the first of them.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) { return a.id < b.id; }));

}  // namespace

std::span<const StringEntry> Strings() { return kStrings; }

// lower_bound stops at the first entry whose id is not below the wanted one. For 106 that is entry
// 107, so the equality test turns the gap into null; for 126 it is the end, which must be tested
// before reading the id.
const char* StringText(int id) {
  const auto* entry = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                       [](const StringEntry& e, int value) { return e.id < value; });
  return entry != std::end(kStrings) && entry->id == id ? entry->text : nullptr;
}

}  // namespace scanvet_res
