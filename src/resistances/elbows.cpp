// Elbows and bends, codes 7 to 20. Most of them read the size of the section they sit on
// (D, or A height and B width) and look their coefficient up by ratios to it.

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "resistances/framework.hpp"
#include "resistances/kind.hpp"
#include "resistances/table_text.hpp"
#include "support/interpolation.hpp"
#include "support/numbers.hpp"

namespace kvilon {
namespace {

// ---- Tables -------------------------------------------------------------------------------

constexpr std::array<double, 11> kAngles = {0, 20, 30, 45, 60, 75, 90, 110, 130, 150, 180};
// Rows a/b shared by kSharpRect, kZRect and every kURect table. In each of them the row at a/b = 1
// matches the round or square table exactly, and rows above it are scaled down while rows below it
// are scaled up.
constexpr std::array<double, 12> kAspects = {0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5, 6, 7, 8};

// Each source string heads the printed text of every table that cites it: 12.31 for both
// sharp-edged elbows, 12.32 for both Z-shaped ones and 12.33 for all the U-shaped ones.
constexpr const char* kTable1231 = "[7] таб. 12.31 стр. 268";
constexpr const char* kTable1232 = "[7] таб. 12.32 стр. 268";
constexpr const char* kTable1233 = "[7] таб. 12.33 стр. 268";

// Indexed by angle alone. SharpRound reads it straight through Interpolate1D instead of Lookup, so
// at 45 degrees it gives 0.32 and at 90 degrees 1.2.
constexpr Curve<11> kSharpRound = {
    kTable1231, kAngles, {0, 0.13, 0.16, 0.32, 0.56, 0.81, 1.2, 1.9, 2.6, 3.2, 3.6}};
// Rows a/b and columns alf. The row a/b = 1 is kSharpRound. At 90 degrees the values fall from
// 1.32 at a/b 0.25 to 0.84 at a/b 8.
constexpr Grid<12, 11> kSharpRect = {
    kTable1231,
    kAspects,
    kAngles,
    {{
        {0, 0.14, 0.18, 0.35, 0.62, 0.89, 1.32, 2.09, 2.86, 3.52, 3.96},
        {0, 0.14, 0.17, 0.34, 0.59, 0.87, 1.28, 2.03, 2.78, 3.42, 3.85},
        {0, 0.14, 0.17, 0.33, 0.58, 0.84, 1.25, 1.98, 2.7, 3.33, 3.74},
        {0, 0.13, 0.16, 0.32, 0.56, 0.81, 1.2, 1.9, 2.6, 3.2, 3.6},
        {0, 0.12, 0.15, 0.3, 0.53, 0.77, 1.14, 1.81, 2.47, 3.04, 3.42},
        {0, 0.12, 0.14, 0.29, 0.5, 0.73, 1.08, 1.71, 2.34, 2.88, 3.24},
        {0, 0.11, 0.13, 0.27, 0.46, 0.67, 1, 1.58, 2.16, 2.66, 2.99},
        {0, 0.1, 0.12, 0.25, 0.44, 0.63, 0.94, 1.48, 2.03, 2.5, 2.81},
        {0, 0.1, 0.12, 0.24, 0.42, 0.61, 0.9, 1.43, 1.95, 2.4, 2.7},
        {0, 0.09, 0.11, 0.23, 0.4, 0.58, 0.86, 1.37, 1.87, 2.3, 2.59},
        {0, 0.09, 0.11, 0.23, 0.4, 0.58, 0.85, 1.35, 1.85, 2.27, 2.56},
        {0, 0.09, 0.11, 0.22, 0.39, 0.57, 0.84, 1.33, 1.82, 2.24, 2.52},
    }}};

// The fall after l/d 1.8 is the source's own, not a misprint.
constexpr std::array<double, 20> kOffsets = {0,   0.4, 0.6, 0.8, 1, 1.2, 1.4, 1.6, 1.8, 2,
                                             2.4, 2.8, 3.2, 4,   5, 6,   7,   9,   10,  11};
// Looked up by l/d. For example, l=180 with d=100 gives 1.8 and eps 4.22, while l=200 gives 2 and
// eps only 1.1.
constexpr Curve<20> kZRound = {
    kTable1232, kOffsets, {0,    0.62, 0.9, 1.61, 2.63, 3.61, 4.01, 4.18, 4.22, 1.1,
                           2.63, 3.3,  3.2, 3.08, 2.92, 2.8,  2.7,  2.6,  2.45, 2.3}};
// The text leaves out the column l/b = 0, which only the lookup needs.
constexpr Grid<12, 20> kZRect = {.source = kTable1232,
                                 .rows = kAspects,
                                 .cols = kOffsets,
                                 .at = {{
                                     {0,    0.68, 0.99, 1.77, 2.89, 3.97, 4.41, 4.6,  4.64, 1.21,
                                      2.89, 3.63, 3.52, 3.39, 3.21, 3.08, 2.97, 2.86, 2.7,  2.53},
                                     {0,    0.66, 0.96, 1.72, 2.81, 3.86, 4.29, 4.47, 4.52, 1.18,
                                      2.81, 3.53, 3.42, 3.3,  3.12, 3,    2.89, 2.78, 2.62, 2.46},
                                     {0,    0.64, 0.94, 1.67, 2.74, 3.76, 4.17, 4.35, 4.39, 1.14,
                                      2.74, 3.43, 3.33, 3.2,  3.04, 2.91, 2.8,  2.7,  2.55, 2.39},
                                     {0,    0.62, 0.9, 1.61, 2.63, 3.61, 4.01, 4.18, 4.22, 1.1,
                                      2.63, 3.3,  3.2, 3.08, 2.92, 2.8,  2.7,  2.6,  2.45, 2.3},
                                     {0,   0.59, 0.86, 1.53, 2.5,  3.43, 3.81, 3.97, 4,    1.05,
                                      2.5, 3.13, 3.04, 2.93, 2.77, 2.66, 2.57, 2.47, 2.33, 2.19},
                                     {0,    0.56, 0.81, 1.45, 2.37, 3.25, 3.61, 3.76, 3.8, 0.99,
                                      2.27, 2.97, 2.88, 2.77, 2.63, 2.52, 2.43, 2.34, 2.2, 2.07},
                                     {0,    0.52, 0.75, 1.34, 2.18, 3,    3.33, 3.47, 3.5,  0.91,
                                      2.18, 2.74, 2.66, 2.56, 2.42, 2.32, 2.24, 2.16, 2.03, 1.91},
                                     {0,    0.48, 0.7, 1.26, 2.05, 2.82, 3.13, 3.26, 3.29, 0.86,
                                      2.05, 2.57, 2.5, 2.4,  2.28, 2.18, 2.11, 2.03, 1.91, 1.79},
                                     {0,    0.47, 0.68, 1.21, 1.97, 2.7, 3.01, 3.14, 3.17, 0.83,
                                      1.97, 2.48, 2.4,  2.31, 2.19, 2.1, 2.02, 1.95, 1.84, 1.72},
                                     {0,    0.45, 0.65, 1.16, 1.89, 2.6,  2.89, 3.01, 3.04, 0.79,
                                      1.89, 2.38, 2.3,  2.22, 2.1,  2.02, 1.94, 1.87, 1.76, 1.66},
                                     {0,    0.44, 0.64, 1.14, 1.87, 2.56, 2.85, 2.97, 3,    0.78,
                                      1.87, 2.34, 2.27, 2.19, 2.07, 1.99, 1.92, 1.85, 1.74, 1.63},
                                     {0,    0.43, 0.63, 1.13, 1.84, 2.53, 2.81, 2.93, 2.95, 0.77,
                                      1.84, 2.31, 2.24, 2.16, 2.04, 1.96, 1.89, 1.82, 1.72, 1.61},
                                 }},
                                 .hiddenColumns = 1};

// Columns l/b for kUSquare and for every kURect table. They start at 0, so a missing width or gap
// lands on the first column.
constexpr std::array<double, 12> kSleeves = {0, 0.2, 0.4, 0.6, 0.8, 1, 1.2, 1.4, 1.6, 1.8, 2, 2.4};
// Rows bk/b use the same four values as kUPassages. Here they are a row key that Lookup handles
// like any other, whereas code 12 uses them to choose a whole table. For example, bk=b and l=b
// gives row 1, column 1, and eps 1.2.
constexpr Grid<4, 12> kUSquare = {kTable1233,
                                  {0.5, 0.73, 1, 2},
                                  kSleeves,
                                  {{
                                      {7.9, 6.9, 6.1, 5.4, 4.7, 4.3, 4.2, 4.3, 4.44, 4.6, 4.8, 5.3},
                                      {4.5, 3.6, 2.9, 2.5, 2.4, 2.3, 2.3, 2.3, 2.4, 2.6, 2.7, 3.2},
                                      {3.6, 2.5, 1.8, 1.4, 1.3, 1.2, 1.2, 1.3, 1.4, 1.5, 1.6, 2.3},
                                      {3.9, 2.4, 1.5, 1, 0.8, 0.7, 0.7, 0.6, 0.6, 0.6, 0.6, 0.7},
                                  }}};
// One table per passage height bk/bo = kUPassages[i]; rows a/b.
constexpr std::array<double, 4> kUPassages = {0.5, 0.73, 1, 2};
// Table i is row i of kUSquare spread over a/b. Row a/b = 1 of kURect[0] to kURect[3] equals rows
// 0.5, 0.73, 1 and 2 of kUSquare. URect indexes this array through kind.tables, so the order must
// stay that of kUPassages.
constexpr std::array<Grid<12, 12>, 4> kURect = {{
    {kTable1233,
     kAspects,
     kSleeves,
     {{
         {8.69, 7.59, 6.71, 5.94, 5.17, 4.73, 4.62, 4.73, 4.88, 5.06, 5.28, 5.83},
         {8.45, 7.38, 6.53, 5.78, 5.03, 4.6, 4.49, 4.6, 4.75, 4.92, 5.14, 5.67},
         {8.22, 7.18, 6.34, 5.62, 4.89, 4.47, 4.37, 4.47, 4.62, 4.78, 4.99, 5.51},
         {7.9, 6.9, 6.1, 5.4, 4.7, 4.3, 4.2, 4.3, 4.44, 4.6, 4.8, 5.3},
         {7.51, 6.56, 5.8, 5.13, 4.47, 4.09, 3.99, 4.09, 4.22, 4.37, 4.56, 5.04},
         {7.11, 6.21, 5.49, 4.86, 4.23, 3.87, 3.78, 3.87, 4, 4.14, 4.32, 4.77},
         {6.56, 5.73, 5.06, 4.48, 3.9, 3.57, 3.49, 3.57, 3.69, 3.82, 3.98, 4.4},
         {6.16, 5.38, 4.76, 4.21, 3.67, 3.35, 3.28, 3.35, 3.46, 3.59, 3.74, 4.13},
         {5.93, 5.18, 4.58, 4.05, 3.53, 3.23, 3.15, 3.23, 3.33, 3.45, 3.6, 3.98},
         {5.69, 4.97, 4.39, 3.89, 3.38, 3.1, 3.02, 3.1, 3.2, 3.31, 3.46, 3.82},
         {5.61, 4.9, 4.33, 3.83, 3.34, 3.05, 2.98, 3.05, 3.15, 3.27, 3.41, 3.76},
         {5.53, 4.83, 4.27, 3.78, 3.29, 3.01, 2.94, 3.01, 3.11, 3.22, 3.36, 3.71},
     }}},
    {kTable1233,
     kAspects,
     kSleeves,
     {{
         {4.95, 3.96, 3.19, 2.75, 2.64, 2.53, 2.53, 2.53, 2.64, 2.86, 2.97, 3.52},
         {4.82, 3.85, 3.1, 2.68, 2.57, 2.46, 2.46, 2.46, 2.57, 2.78, 2.89, 3.42},
         {4.68, 3.74, 3.02, 2.6, 2.5, 2.39, 2.39, 2.39, 2.5, 2.7, 2.81, 3.33},
         {4.5, 3.6, 2.9, 2.5, 2.4, 2.3, 2.3, 2.3, 2.4, 2.6, 2.7, 3.2},
         {4.28, 3.42, 2.76, 2.38, 2.28, 2.19, 2.19, 2.19, 2.28, 2.47, 2.57, 3.04},
         {4.05, 3.24, 2.61, 2.25, 2.16, 2.07, 2.07, 2.07, 2.16, 2.34, 2.43, 2.88},
         {3.74, 2.99, 2.41, 2.08, 1.99, 1.91, 1.91, 1.91, 1.99, 2.16, 2.24, 2.66},
         {3.51, 2.81, 2.26, 1.95, 1.87, 1.79, 1.79, 1.79, 1.87, 2.03, 2.11, 2.5},
         {3.38, 2.7, 2.18, 1.88, 1.8, 1.73, 1.73, 1.73, 1.8, 1.95, 2.03, 2.4},
         {3.24, 2.59, 2.09, 1.8, 1.73, 1.66, 1.66, 1.66, 1.73, 1.87, 1.94, 2.3},
         {3.2, 2.56, 2.06, 1.78, 1.7, 1.63, 1.63, 1.63, 1.7, 1.85, 1.92, 2.27},
         {3.15, 2.52, 2.03, 1.75, 1.68, 1.61, 1.61, 1.61, 1.68, 1.82, 1.89, 2.24},
     }}},
    {kTable1233,
     kAspects,
     kSleeves,
     {{
         {3.96, 2.75, 1.98, 1.54, 1.43, 1.32, 1.32, 1.43, 1.54, 1.65, 1.76, 2.53},
         {3.85, 2.68, 1.93, 1.5, 1.39, 1.28, 1.28, 1.39, 1.5, 1.61, 1.71, 2.46},
         {3.74, 2.6, 1.87, 1.46, 1.35, 1.25, 1.25, 1.35, 1.46, 1.56, 1.66, 2.39},
         {3.6, 2.5, 1.8, 1.4, 1.3, 1.2, 1.2, 1.3, 1.4, 1.5, 1.6, 2.3},
         {3.42, 2.38, 1.71, 1.33, 1.24, 1.14, 1.14, 1.24, 1.33, 1.43, 1.52, 2.19},
         {3.24, 2.25, 1.62, 1.26, 1.17, 1.08, 1.08, 1.17, 1.26, 1.35, 1.44, 2.07},
         {2.99, 2.08, 1.49, 1.16, 1.08, 1, 1, 1.08, 1.16, 1.25, 1.33, 1.91},
         {2.81, 1.95, 1.4, 1.09, 1.01, 0.94, 0.94, 1.01, 1.09, 1.17, 1.25, 1.79},
         {2.7, 1.88, 1.35, 1.05, 0.98, 0.9, 0.9, 0.98, 1.05, 1.13, 1.2, 1.73},
         {2.59, 1.8, 1.3, 1, 0.94, 0.86, 0.86, 0.94, 1, 1.08, 1.15, 1.66},
         {2.56, 1.78, 1.28, 0.99, 0.92, 0.85, 0.85, 0.92, 0.99, 1.07, 1.14, 1.63},
         {2.52, 1.75, 1.26, 0.98, 0.91, 0.84, 0.84, 0.91, 0.98, 1.05, 1.12, 1.61},
     }}},
    {kTable1233,
     kAspects,
     kSleeves,
     {{
         {4.29, 2.64, 1.65, 1.1, 0.98, 0.77, 0.77, 0.66, 0.66, 0.66, 0.66, 0.77},
         {4.17, 2.57, 1.6, 1.07, 0.86, 0.75, 0.75, 0.64, 0.64, 0.64, 0.64, 0.75},
         {4.06, 2.5, 1.56, 1.04, 0.83, 0.73, 0.73, 0.62, 0.62, 0.62, 0.62, 0.73},
         {3.9, 2.4, 1.5, 1, 0.8, 0.7, 0.7, 0.6, 0.6, 0.6, 0.6, 0.7},
         {3.7, 2.28, 1.43, 0.95, 0.76, 0.67, 0.67, 0.57, 0.57, 0.57, 0.57, 0.67},
         {3.51, 2.16, 1.35, 0.9, 0.72, 0.63, 0.63, 0.54, 0.54, 0.54, 0.54, 0.63},
         {3.24, 1.99, 1.25, 0.83, 0.66, 0.58, 0.58, 0.5, 0.5, 0.5, 0.5, 0.58},
         {3.04, 1.87, 1.17, 0.78, 0.62, 0.55, 0.55, 0.47, 0.47, 0.47, 0.47, 0.55},
         {2.93, 1.8, 1.13, 0.75, 0.6, 0.53, 0.53, 0.45, 0.45, 0.45, 0.45, 0.53},
         {2.81, 1.73, 1.08, 0.72, 0.58, 0.5, 0.5, 0.43, 0.43, 0.43, 0.43, 0.5},
         {2.77, 1.7, 1.07, 0.71, 0.57, 0.5, 0.5, 0.43, 0.43, 0.43, 0.43, 0.5},
         {2.73, 1.68, 1.05, 0.7, 0.56, 0.49, 0.49, 0.42, 0.42, 0.42, 0.42, 0.49},
     }}},
}};

// Read by r/d. The coefficient drops from 0.4 at r/d 0 to 0.2 at 0.24 and stays at 0.2 up to 0.3.
constexpr Curve<4> kVanes = {"[7] таб. 12.34 стр. 268", {0, 0.1, 0.24, 0.3}, {0.4, 0.35, 0.2, 0.2}};

// Rows r/d, read as r/b by the rectangular code 15, and columns alf. Codes 14 and 15 share it. For
// example, r/d 0.1 at 90 degrees gives 0.7.
constexpr Grid<6, 11> kRounded = {
    "[7] таб. 12.35 стр. 269",
    {0.05, 0.1, 0.2, 0.3, 0.4, 0.5},
    kAngles,
    {{
        {0, 0.27, 0.39, 0.52, 0.68, 0.79, 0.87, 0.98, 1.05, 1.11, 1.22},
        {0, 0.22, 0.32, 0.42, 0.55, 0.63, 0.7, 0.79, 0.84, 0.9, 0.98},
        {0, 0.14, 0.2, 0.26, 0.34, 0.4, 0.44, 0.5, 0.53, 0.56, 0.62},
        {0, 0.1, 0.14, 0.19, 0.24, 0.28, 0.31, 0.35, 0.37, 0.39, 0.43},
        {0, 0.08, 0.12, 0.16, 0.2, 0.28, 0.26, 0.29, 0.31, 0.33, 0.36},
        {0, 0.07, 0.11, 0.14, 0.19, 0.22, 0.24, 0.27, 0.29, 0.31, 0.34},
    }}};

// Correction of a rectangular section by its a/b, taken at the nearest a/b (no interpolation);
// printed with the tables it corrects.
constexpr Curve<9> kRectFactor = {nullptr,
                                  {0.25, 0.5, 0.75, 1, 1.5, 2, 3, 4, 5},
                                  {1.3, 1.17, 1.09, 1, 0.9, 0.85, 0.86, 0.9, 0.95}};

// Shared by codes 16, 17 and 19. Code 17 multiplies it by C, and code 19 multiplies it by 3. Rows
// r/d 1, 1.5 and 2.
constexpr Grid<3, 11> kStamped = {
    "[7] таб. 12.36 стр. 269",
    {1, 1.5, 2},
    kAngles,
    {{
        {0, 0.06, 0.09, 0.13, 0.16, 0.19, 0.21, 0.24, 0.25, 0.27, 0.29},
        {0, 0.05, 0.08, 0.1, 0.13, 0.15, 0.17, 0.19, 0.2, 0.22, 0.24},
        {0, 0.05, 0.07, 0.09, 0.12, 0.14, 0.15, 0.17, 0.18, 0.19, 0.21},
    }}};

// Its angle columns start at 30, not at 0 as kAngles does, and there are only two radius rows.
constexpr Grid<2, 4> kSegmented = {"[7] таб. 12.37 стр. 269",
                                   {1.5, 2},
                                   {30, 45, 60, 90},
                                   {{{0.2, 0.25, 0.3, 0.4}, {0.15, 0.2, 0.3, 0.35}}}};

// Rows r/d and columns l/d. From r/d 1.5 up the values barely move from 1.1, so only short radii
// change the result much.
constexpr Grid<3, 6> kPipeBend = {"[7] таб. 12.24 стр. 269",
                                  {1, 1.5, 2},
                                  {1, 1.5, 2, 3, 4, 6},
                                  {{
                                      {1.43, 1.36, 1.32, 1.26, 1.22, 1.19},
                                      {1.11, 1.1, 1.1, 1.1, 1.1, 1.1},
                                      {1.1, 1.1, 1.1, 1.1, 1.1, 1.1},
                                  }}};
// ---- Coefficients, after the common frame ------------------------------------------------

// The sizes of the section the elbow sits on; all 0 when there is none, so that every ratio
// to them is 0 and is then clamped like any other short argument.
struct Sizes {
    // D is the diameter of a round section, A its height and B its width. The elbows read these
    // from the section, not from their own record.
    double D = 0, A = 0, B = 0;
};

// The section pointer is checked first, so an elbow placed without a section still yields a Sizes,
// with all three sizes at 0.
Sizes SizesOf(const EpsilonContext& ctx) {
    if (!ctx.section) return {};
    return {ctx.section->D, ctx.section->A, ctx.section->B};
}

// Writes the final value with three digits and returns it unchanged. BendRect and SmoothBend skip
// this helper because they write their own final line showing the formula.
long double Result(EpsilonContext& ctx, long double eps) {
    ctx.Line("eps=" + Num(eps, 3));
    return eps;
}

// Code 7. Unlike the other lookups here, it folds the angle itself and reads the single row
// directly.
long double SharpRound(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    // The trace shows the angle as entered, before it is folded.
    ctx.Line("Найду eps для alf=" + Num(m.alf));
    // An angle past 180 is taken as turned back by 180; the table covers one half-turn.
    const double alf = m.alf < 0 ? 0 : m.alf > 180 ? m.alf - 180 : m.alf;
    // Row 0 of tables[0] holds the only curve, and columns holds the angles. With alf 200 the
    // folded angle is 20, which gives 0.13. A negative angle gives 0.
    const NumberTable& t = kind.tables[0];
    // Only the angle varies here, so one-dimensional interpolation over the columns is enough.
    return Result(ctx, Interpolate1D(t.columns, t.values[0], alf, 0));
}

// Code 8. Rows come from a/b of the section and columns from the angle as entered, with none of
// the folding SharpRound does. For example, A=400, B=200 and alf 90 give a/b 2 and eps 1.08.
long double SharpRect(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для alf=" + Num(m.alf) + " а=" + Num(s.A) + " b=" + Num(s.B));
    // Both sizes come from the section, so an a/b missing because there is no section is 0 and
    // falls to the lowest row.
    return Result(ctx, Lookup(kind.tables[0], Ratio(s.A, s.B), m.alf));
}

// Code 9. Only the gap l between the axes is entered, and the diameter comes from the section.
long double ZRound(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для l=" + Num(m.l) + " и l=" + Num(s.D));
    // With l=180 and D=100, l/d is 1.8 and eps is 4.22.
    return Result(ctx, Lookup(kind.tables[0], Ratio(m.l, s.D)));
}

// Code 10. Both ratios are taken to the width B, so the gap l counts in widths, not in heights.
long double ZRect(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для a=" + Num(s.A) + " b=" + Num(s.B, 3) + " l=" + Num(m.l, 3));
    // With A=B=200 and l=360, this gives row a/b 1 and column l/b 1.8, so eps is 4.22, the same as
    // the round Z-elbow at l/d 1.8.
    return Result(ctx, Lookup(kind.tables[0], Ratio(s.A, s.B), Ratio(m.l, s.B)));
}

// Code 11. The passage height bk is the row key and is interpolated here, unlike code 12, where it
// picks a table.
long double USquare(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для bk=" + Num(m.b1) + " b=" + Num(s.B) + " l=" + Num(m.l, 3));
    // With bk=200, B=200 and l=200, this gives row 1 and column 1, so eps is 1.2.
    return Result(ctx, Lookup(kind.tables[0], Ratio(m.b1, s.B), Ratio(m.l, s.B)));
}

// The passage height picks one of four tables rather than being interpolated. bk/b is
// rounded to hundredths first, or 0.73 could never be met; the sizes are whole millimetres,
// so bk*100/b is exact enough for a half to round up.
std::size_t PickPassageTable(double bk, double b) {
    // Without a width the ratio is taken as 0, which picks the first table.
    const long double hundredths = b == 0 ? 0 : static_cast<long double>(bk) * 100 / b;
    // For example, bk=146 and b=200 give 73, while bk=147 gives 73.5, which rounds up to 74.
    const auto k = RoundHalfUp(hundredths);
    // Each test returns the first passage height not below the rounded ratio. So 0.51 goes to the
    // 0.73 table, not to the nearer 0.5 table.
    if (k <= 50) return 0;
    if (k <= 73) return 1;
    // Exactly 1.00 stays on the third table, and 74 to 100 hundredths land here too.
    if (k <= 100) return 2;
    // Anything above 1.00, such as 1.5 or 3, is read from the bk/bo = 2 table.
    return 3;
}

// Code 12. It first picks one of four tables by bk/b and then looks that table up by a/b and l/b,
// as ZRect does.
long double URect(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для bk=" + Num(m.b1) + " a=" + Num(s.A) + " b=" + Num(s.B) +
             " l=" + Num(m.l, 3));
    // m.b1 holds the passage height bk, filled through kPassage.
    const std::size_t t = PickPassageTable(m.b1, s.B);
    // The trace shows the table's own bk/b, not the computed ratio, so a ratio of 0.6 is printed
    // as 0.73.
    ctx.Line("Принимаем bk/b=" + Num(kUPassages[t], 2));
    // The index t goes into kind.tables, so code 12 must list its four tables in the order of
    // kUPassages, as the kind does.
    return Result(ctx, Lookup(kind.tables[t], Ratio(s.A, s.B), Ratio(m.l, s.B)));
}

// Code 13. With r=24 and D=100, r/d is 0.24 and eps is 0.2.
long double Vanes(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для r=" + Num(m.r) + " и d=" + Num(s.D));
    return Result(ctx, Lookup(kind.tables[0], Ratio(m.r, s.D)));
}

// Round bends: rows r/d, columns alf.
long double BendLookup(const KindDescriptor& kind, const MestRecord& m, EpsilonContext& ctx) {
    // Writes no result line, so each caller decides what is printed after the lookup. It serves
    // BendRound and SmoothBend.
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для alf=" + Num(m.alf) + " r=" + Num(m.r) + " d=" + Num(s.D));
    // Rows are r/d and columns are the angle as entered, with no folding.
    return Lookup(kind.tables[0], Ratio(m.r, s.D), m.alf);
}

// Codes 14, 16 and 18. They differ only in the table each kind supplies.
long double BendRound(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    return Result(ctx, BendLookup(kind, m, ctx));
}

// Rectangular bends: the round table by r/b, times C of the nearest a/b.
long double BendRect(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    // Codes 15 and 17. tables[0] is the bend table and tables[1] is the correction curve.
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для alf=" + Num(m.alf) + " r=" + Num(m.r) + " a=" + Num(s.A) +
             " b=" + Num(s.B));
    // The row key takes r against the width B, so the round table is read as r/b.
    const long double e = Lookup(kind.tables[0], Ratio(m.r, s.B), m.alf);
    ctx.Line("нахожу предварительное eps=" + Num(e, 3));
    // Only the first row of the correction table is read.
    const NumberTable& factor = kind.tables[1];
    // Clamping keeps the node index inside the nine a/b nodes. For example, a/b 8 is taken as 5,
    // which gives C 0.95. Without a section, a/b 0 is taken as 0.25, which gives 1.3.
    const double ab = std::clamp(Ratio(s.A, s.B), factor.columns.front(), factor.columns.back());
    // The node index picked from the columns selects C directly, with no blend between neighbours.
    // At a node such as a/b 2, C is 0.85.
    const double c = factor.values[0][static_cast<std::size_t>(PickNode(factor.columns, 0, ab, 0))];
    ctx.Line("Принимаем поправочный коэф.для прямоуг. сечения С=" + Num(c, 3));
    // For example, r/b 0.1 at 90 degrees gives 0.7 from kRounded, and times C 0.85 this is 0.595.
    const long double eps = e * c;
    ctx.Line("eps=eps*C=" + Num(eps, 3));
    return eps;
}

// Code 19 reads the stamped-bend table and triples it. For example, r/d 1 at 90 degrees gives
// 0.21, so eps is 0.63.
long double SmoothBend(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const long double e = BendLookup(kind, m, ctx);
    ctx.Line("нахожу предварительное eps=" + Num(e, 3));
    // Done in long double, so the preliminary value is not rounded before it is tripled.
    const long double eps = 3 * e;
    ctx.Line("eps=3*eps=" + Num(eps, 3));
    return eps;
}

// Code 20. Rows are r/d and columns l/d, both taken to the section diameter. For example, r=150,
// l=300 and D=100 give 1.5 and 3, so eps is 1.1.
long double PipeBend(const KindDescriptor& kind, MestRecord& m, EpsilonContext& ctx) {
    const Sizes s = SizesOf(ctx);
    ctx.Line("Найду eps для l=" + Num(m.l) + " r=" + Num(m.r) + " d=" + Num(s.D));
    return Result(ctx, Lookup(kind.tables[0], Ratio(m.r, s.D), Ratio(m.l, s.D)));
}

// ---- Inputs -------------------------------------------------------------------------------

const InputField kSharpAngle = {
    .label = "Угол поворота колена   alf (град):",
    .field = &MestRecord::alf,
    .symbol = "alf",
    .unit = "град.",
    .panel = "Угол поворота колена alf=",
    .forgotten = "Вы забыли ввести угол поворота колена !",
};
// Codes 9 and 10. It is kept in MestRecord::l, the same field other kinds use for a sleeve gap or
// a bend length.
const InputField kAxes = {
    .label = "Расстояние между осями l (мм):",
    .field = &MestRecord::l,
    .symbol = "l",
    .unit = "мм",
    .panel = "Расстояние между осями l=",
    .forgotten = "Вы забыли ввести расстояние между осями",
};
// The system words the forgotten gap between the sleeves as one between axes.
const InputField kSleeveGap = {
    .label = "Расстояние между рукавами l (мм):",
    .field = &MestRecord::l,
    .symbol = "l",
    .unit = "мм",
    .panel = "Расстояние между рукавами l=",
    .forgotten = "Вы забыли ввести расстояние между осями",
};
// Kept in b1, which USquare and PickPassageTable read as bk.
const InputField kPassage = {
    .label = "Высота прохода bk (мм):",
    .field = &MestRecord::b1,
    .symbol = "bk",
    .unit = "мм",
    .panel = "Высота прохода bk=",
    .forgotten = "Вы забыли ввести высоту прохода",
};
// Code 13 alone. The radius is kept in r and read against the diameter.
const InputField kVaneRadius = {
    .label = "Радиус закругления колена r (мм):",
    .field = &MestRecord::r,
    .symbol = "r",
    .unit = "мм",
    .panel = "Радиус закругления колена r=",
    .forgotten = "Вы забыли ввести радиус закругления колена",
};
// The same field as kSharpAngle with different wording. It is used by every kind from 14 to 19.
const InputField kBendAngle = {
    .label = "Угол поворота колена alf (град.):",
    .field = &MestRecord::alf,
    .symbol = "alf",
    .unit = "град.",
    .panel = "Угол поворота колена alf=",
    .forgotten = "Вы забыли ввести угол поворота колена",
};
// The label says "radius of the elbow", while the panel says "radius of rounding". Both refer to
// r, read by BendLookup and BendRect.
const InputField kBendRadius = {
    .label = "Радиус колена r (мм):",
    .field = &MestRecord::r,
    .symbol = "r",
    .unit = "мм",
    .panel = "Радиус закругления колена r=",
    .forgotten = "Вы забыли ввести радиус колена",
};
// Code 20 alone. It is kept in l and read against the diameter as the column l/d.
const InputField kPipeLength = {
    .label = "Длина отвода l (мм):",
    .field = &MestRecord::l,
    .symbol = "l",
    .unit = "мм",
    .panel = "Длина отвода l=",
    .forgotten = "Вы забыли ввести длину отвода",
};
// Code 20 alone. It is kept in r and read against the diameter as the row r/d.
const InputField kPipeRadius = {
    .label = "Радиус закругления r (мм):",
    .field = &MestRecord::r,
    .symbol = "r",
    .unit = "мм",
    .panel = "Радиус закругления r=",
    .forgotten = "Вы забыли ввести радиус закругления",
};

// ---- Notes under the tables ----------------------------------------------------------------

const std::string kNoteAngle = "     alf - угол поворота колена";
// The note lines are indented by the same five blanks as kNoteAngle, so mixed notes line up under
// a table.
const std::string kNoteHeight = "     a - высота сечения";
const std::string kNoteWidth = "     b - ширина сечения";
const std::string kNoteRadius = "     r - радиус колена";
// Used by the round bends 14, 16, 18, 19 and 20. The rectangular ones print the height and width
// notes instead.
const std::string kNoteDiameter = "     d - диаметр";

// ---- The kinds ----------------------------------------------------------------------------

const KindDescriptor kElbows[] = {
    {
        // The heading's trailing blank is the system's own.
        .code = 7,
        .heading = "Колено с острыми кромками круглого сечения ",
        .look = {.picture = "7",
                 .shape = ShapeFit::RoundOnly,
                 .name = "Колено с острыми кромками круглого сечения"},
        .inputs = {kSharpAngle},
        .typedCoefficient = TypedCoefficient::AfterTableName,
        .tables = {kSharpRound},
        .tableText =
            Join({{kSharpRound.source}, PlainCurveText(kSharpRound, "alf", "eps"), {kNoteAngle}}),
        .epsilon = SharpRound,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 8,
        .heading = "Колено с острыми кромками прямоугольного сечения",
        .look = {.picture = "8", .shape = ShapeFit::RectOnly},
        .inputs = {kSharpAngle},
        .typedCoefficient = TypedCoefficient::AfterTableName,
        .tables = {kSharpRect},
        .tableText = Join({{kSharpRect.source},
                           PlainGridText(kSharpRect, "a/b\\alf"),
                           {kNoteHeight, kNoteWidth, kNoteAngle}}),
        .epsilon = SharpRect,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 9,
        .heading = "Z-образное колено 90 град. круглого сечения",
        .look = {.picture = "9",
                 .shape = ShapeFit::RoundOnly,
                 .name = "Колено Z-образное 90 град. круглого сечения"},
        .inputs = {kAxes},
        .tables = {kZRound},
        .tableText = Join({{kZRound.source},
                           PlainCurveText(kZRound, "l/d", "eps"),
                           {"l - расстояние между осями,м", "d - диаметр воздуховода,м"}}),
        .epsilon = ZRound,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 10,
        .heading = "Z-образное колено 90 град. прямоугольного сечения",
        .look = {.picture = "9",
                 .shape = ShapeFit::RectOnly,
                 .name = "Колено Z-образное 90 град. прямоугольного сечения"},
        .inputs = {kAxes},
        .tables = {kZRect},
        .tableText = Join({{kZRect.source},
                           PlainGridText(kZRect, "a/b\\l/b"),
                           {kNoteHeight, kNoteWidth, "     l - расстояние между осями"}}),
        .epsilon = ZRect,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 11,
        .heading = "П-образное колено 90 град. квадратного сечения",
        .look = {.picture = "11",
                 .shape = ShapeFit::RectOnly,
                 .name = "Колено П-образное 90 град. квадратного сечения"},
        .inputs = {kSleeveGap, kPassage},
        .tables = {kUSquare},
        .tableText = Join({{kUSquare.source},
                           PlainGridText(kUSquare, "bk/bo\\l/bo"),
                           {"     bk - высота прохода", "     bo - ширина сечения",
                            "     l - расстояние между рукавами"}}),
        .epsilon = USquare,
        .acoustic = AcousticRole::Bend,
    },
    {
        // One table per passage height bk/bo, in the order of kUPassages.
        .code = 12,
        .heading = "П-образное колено 90 град. прямоугольного сечения",
        .look = {.picture = "11",
                 .shape = ShapeFit::RectOnly,
                 .name = "Колено П-образное 90 град. прямоугольного сечения"},
        .inputs = {kSleeveGap, kPassage},
        .tables = {kURect[0], kURect[1], kURect[2], kURect[3]},
        .tableText = Join({{kURect[0].source},
                           {"bk/bo=0.5"},
                           PlainGridText(kURect[0], "a/b\\l/bo"),
                           {"bk/bo=0.73"},
                           PlainGridText(kURect[1], "a/b\\l/bo"),
                           {"bk/bo=1.0"},
                           PlainGridText(kURect[2], "a/b\\l/bo"),
                           {"bk/bo=2.0"},
                           PlainGridText(kURect[3], "a/b\\l/bo"),
                           {"     bk - высота прохода", kNoteHeight, kNoteWidth, "     bo=b",
                            "     l - расстояние между рукавами"}}),
        .epsilon = URect,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 13,
        .heading = "Колено 90 град. с направляющими лопатками",
        .look = {.picture = "13", .shape = ShapeFit::RoundOnly},
        .inputs = {kVaneRadius},
        .tables = {kVanes},
        .tableText = Join({{kVanes.source},
                           PlainCurveText(kVanes, "r/d", "eps"),
                           {"r - радиус закругления колена", "d - диаметр"}}),
        .epsilon = Vanes,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 14,
        .heading = "Колено с закругленными кромками круглого сечения",
        .look = {.picture = "14", .shape = ShapeFit::RoundOnly},
        .inputs = {kBendAngle, kBendRadius},
        .tables = {kRounded},
        .tableText = Join({{kRounded.source},
                           PlainGridText(kRounded, "r/d\\alf"),
                           {kNoteRadius, kNoteDiameter, kNoteAngle}}),
        .epsilon = BendRound,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 15,
        .heading = "Колено с закругленными кромками прямоугольного сечения",
        .look = {.picture = "15", .shape = ShapeFit::RectOnly},
        .inputs = {kBendAngle, kBendRadius},
        .tables = {kRounded, kRectFactor},
        .tableText = Join({{kRounded.source},
                           PlainGridText(kRounded, "r/b\\alf"),
                           {"поправочный коэффициент C для прямоугольного сечения:"},
                           PlainCurveText(kRectFactor, "a/b", "C"),
                           {kNoteRadius, kNoteHeight, kNoteWidth, kNoteAngle}}),
        .epsilon = BendRect,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 16,
        .heading = "Отвод гнутый штампованный круглого сечения",
        .look = {.picture = "16", .shape = ShapeFit::RoundOnly},
        .inputs = {kBendAngle, kBendRadius},
        .tables = {kStamped},
        .tableText = Join({{kStamped.source},
                           PlainGridText(kStamped, "r/d\\alf"),
                           {kNoteRadius, kNoteDiameter, kNoteAngle}}),
        .epsilon = BendRound,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 17,
        .heading = "Отвод гнутый штампованный прямоугольного сечения",
        .look = {.picture = "17", .shape = ShapeFit::RectOnly},
        .inputs = {kBendAngle, kBendRadius},
        .tables = {kStamped, kRectFactor},
        .tableText = Join({{kStamped.source},
                           PlainGridText(kStamped, "r/b\\alf"),
                           {"умножить на коэффициент C:"},
                           PlainCurveText(kRectFactor, "a/b", "C"),
                           {kNoteRadius, kNoteHeight, kNoteWidth, kNoteAngle}}),
        .epsilon = BendRect,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 18,
        .heading = "Отвод из звеньев круглого сечения(сер.А3-187)",
        .look = {.picture = "18", .shape = ShapeFit::RoundOnly},
        .inputs = {kBendAngle, kBendRadius},
        .tables = {kSegmented},
        .tableText = Join({{kSegmented.source},
                           PlainGridText(kSegmented, "r/d\\alf"),
                           {kNoteRadius, kNoteDiameter, kNoteAngle}}),
        .epsilon = BendRound,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 19,
        .heading = "Плавный изгиб",
        .look = {.picture = "16", .shape = ShapeFit::RoundOnly, .name = "Изгиб плавный"},
        .inputs = {kBendAngle, kBendRadius},
        .tables = {kStamped},
        .tableText =
            Join({{kStamped.source},
                  PlainGridText(kStamped, "r/d\\alf"),
                  {kNoteRadius, kNoteDiameter, kNoteAngle, "Найти eps по табл. и умножить на 3"}}),
        .epsilon = SmoothBend,
        .acoustic = AcousticRole::Bend,
    },
    {
        .code = 20,
        .heading = "Цилиндрическая труба с отводом",
        .look = {.picture = "20", .shape = ShapeFit::RoundOnly},
        .inputs = {kPipeLength, kPipeRadius},
        .tables = {kPipeBend},
        .tableText =
            Join({{kPipeBend.source},
                  PlainGridText(kPipeBend, "r/d\\l/d"),
                  {"     r - радиус закругления", kNoteDiameter, "     l - длина отвода"}}),
        .epsilon = PipeBend,
        .acoustic = AcousticRole::Bend,
    },
};

}  // namespace

// Adds the fourteen elbow kinds, codes 7 to 20, to the registry under one family.
void RegisterElbows(KindRegistry& registry) {
    // Static, so the family outlives this call for whatever the registry keeps of it.
    static constexpr KindFamily kFamily = {"колено, отвод", SymbolKind::Elbow};
    registry.Add(kFamily, kElbows);
}

}  // namespace kvilon
