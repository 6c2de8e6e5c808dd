#pragma once
// Rounding and number formats shared by the whole program. Working values are
// long double (extended precision); the decimal point is "." and the thousands
// separator the backquote "`".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kvilon {

// Nearest integer; exact halves of non-negative values go up, of negative values to even.
std::int64_t RoundHalfUp(long double x);
// Integer part of x plus RoundHalfUp(fraction * 10^n) / 10^n.
long double RoundDecimals(int decimals, long double x);

// "###,###,###,###,##0[.000];;-": grouped by thousands with "`", "-" for a value that
// shows as zero; padded on the left (and cut) to `width` when width > 0.
std::string FormatGrouped(int decimals, int width, long double x);
// "##############0[.000];;0": no grouping, "0" for a value that shows as zero.
std::string FormatPlain(int decimals, long double x);
// Number cells and numbers inside report texts: the grouped format without padding.
std::string FormatReportNumber(int decimals, long double x);

// Shortest general form with up to `digits` significant digits ("0.1", "1E-5", "1.5E20").
std::string FormatFloatGeneral(double x, int digits = 15);
// Rounded to a whole number half away from zero ("1235"); a value that is no finite number of
// sane size is never made an integer and shows as "-".
std::string WholeText(double x);
// Up to 15 significant digits always in fixed notation ("0.000015").
std::string FormatFloatFixed(double x);
// The general form, with fewer digits if needed so that it fits `width` characters.
std::string FormatFloatFitting(double x, std::size_t width);

// A decimal number: optional sign, digits with an optional ".", optional exponent.
// Surrounding blanks are allowed; anything else is not a number.
std::optional<double> ParseFloat(std::string_view text);
std::optional<std::int32_t> ParseInt32(std::string_view text);
// The text as a decimal number; 0 when it is not one.
long double ParseFloatOrZero(std::string_view text);

}  // namespace kvilon
