#include "support/numbers.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "support/text.hpp"

namespace kvilon {

std::int64_t RoundHalfUp(long double x) {
    if (std::isnan(x)) return 0;
    constexpr long double kMax = 9.2e18L;
    if (x >= kMax) return std::numeric_limits<std::int64_t>::max();
    if (x <= -kMax) return std::numeric_limits<std::int64_t>::min();
    // Integer part t; the rest f is exact in extended precision.
    const auto t = static_cast<std::int64_t>(x);
    const long double f = x - static_cast<long double>(t);
    if (f > 0.5L) return t + 1;
    if (f < -0.5L) return t - 1;
    if (f == 0.5L) return t + 1;                    // halves of non-negative values go up
    if (f == -0.5L) return t % 2 == 0 ? t : t - 1;  // halves of negative values go to even
    return t;
}

long double RoundDecimals(int decimals, long double x) {
    if (!std::isfinite(x)) return x;
    static constexpr long double kPowers[] = {1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,
                                              1e7L,  1e8L,  1e9L,  1e10L, 1e11L, 1e12L, 1e13L,
                                              1e14L, 1e15L, 1e16L, 1e17L, 1e18L};
    long double scale = decimals >= 0 && decimals <= 18
                            ? kPowers[decimals]
                            : std::pow(10.0L, static_cast<long double>(decimals));
    long double whole = std::trunc(x);
    return whole + static_cast<long double>(RoundHalfUp((x - whole) * scale)) / scale;
}

namespace {

// |x| rounded half up at `decimals` on its exact binary value: integer digits and
// fraction digits. Exact integer arithmetic on the 64-bit mantissa where it fits.
void DecimalDigits(long double x, int decimals, std::string& intPart, std::string& fracPart) {
    const long double ax = std::fabs(x);
    int exp = 0;
    const long double frac = std::frexp(ax, &exp);  // ax = frac * 2^exp, frac in [0.5, 1)
    if (decimals <= 18 && exp <= 63) {
        __extension__ typedef unsigned __int128 U128;
        const auto mantissa = static_cast<std::uint64_t>(std::ldexp(frac, 64));
        const int shift = 64 - exp;  // ax = mantissa / 2^shift, shift >= 1
        std::uint64_t p10 = 1;
        for (int i = 0; i < decimals; ++i) p10 *= 10;
        const U128 scaled = static_cast<U128>(mantissa) * p10;  // below 2^124
        U128 q = 0;
        bool up = false;
        if (shift < 128) {
            q = scaled >> shift;
            const U128 rest = scaled - (q << shift);
            up = rest >= (static_cast<U128>(1) << (shift - 1));
        }
        if (up) ++q;
        // The digits from the last; a 64-bit quotient divides much faster than a 128-bit one.
        char buf[48];
        char* const end = buf + sizeof buf;
        char* p = end;
        if (q <= ~std::uint64_t{0}) {
            auto v = static_cast<std::uint64_t>(q);
            do {
                *--p = static_cast<char>('0' + static_cast<int>(v % 10));
                v /= 10;
            } while (v != 0);
        } else {
            do {
                *--p = static_cast<char>('0' + static_cast<int>(q % 10));
                q /= 10;
            } while (q != 0);
        }
        const auto fracLen = static_cast<std::ptrdiff_t>(decimals);
        while (end - p <= fracLen) *--p = '0';
        intPart.assign(p, end - fracLen);
        fracPart.assign(end - fracLen, end);
        return;
    }
    // Room for the 4,933 integer digits of the largest long double.
    const int precision = decimals + 40;
    std::string s(static_cast<std::size_t>(precision) + 4940, '\0');
    const int length = std::snprintf(s.data(), s.size(), "%.*Lf", precision, ax);
    s.resize(static_cast<std::size_t>(length));
    auto dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1);
    std::size_t keep = dot + static_cast<std::size_t>(decimals);
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
        std::size_t i = digits.size();
        while (i > 0) {
            --i;
            if (digits[i] == '9') {
                digits[i] = '0';
            } else {
                ++digits[i];
                break;
            }
            if (i == 0) digits.insert(digits.begin(), '1');
        }
        if (digits.empty()) digits = "1";
    }
    std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
    intPart = digits.substr(0, intLen);
    fracPart = digits.substr(intLen);
    std::size_t nz = intPart.find_first_not_of('0');
    intPart = nz == std::string::npos ? "0" : intPart.substr(nz);
}

std::string FormatPicture(int decimals, long double x, bool grouped, const char* zeroText) {
    if (decimals < 0) decimals = 0;
    if (!std::isfinite(x)) return zeroText;
    std::string intPart, fracPart;
    DecimalDigits(x, decimals, intPart, fracPart);
    if (intPart == "0" && fracPart.find_first_not_of('0') == std::string::npos) return zeroText;
    std::string out;
    out.reserve(intPart.size() * 4 / 3 + fracPart.size() + 3);
    if (x < 0) out += '-';
    if (grouped) {
        for (std::size_t i = 0; i < intPart.size(); ++i) {
            if (i > 0 && (intPart.size() - i) % 3 == 0) out += '`';
            out += intPart[i];
        }
    } else {
        out += intPart;
    }
    if (decimals > 0) {
        out += '.';
        out += fracPart;
    }
    return out;
}

}  // namespace

std::string FormatGrouped(int decimals, int width, long double x) {
    std::string s = FormatPicture(decimals, x, true, "-");
    return width > 0 ? PadLeft(s, width) : s;
}

std::string FormatPlain(int decimals, long double x) {
    return FormatPicture(decimals, x, false, "0");
}

std::string FormatReportNumber(int decimals, long double x) {
    return FormatGrouped(decimals, 0, x);
}

namespace {

// Significant digits (trailing zeros removed) and decimal exponent of x.
void Digits(double x, int digits, std::string& mantissa, int& exponent, bool& negative) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
    std::string s(buf);
    negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    auto e = s.find('e');
    exponent = std::atoi(s.c_str() + e + 1);
    mantissa = s.substr(0, 1) + (e > 2 ? s.substr(2, e - 2) : "");
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
}

std::string FixedText(const std::string& mantissa, int exponent) {
    if (exponent < 0)
        return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    auto intLen = static_cast<std::size_t>(exponent) + 1;
    if (mantissa.size() <= intLen) return mantissa + std::string(intLen - mantissa.size(), '0');
    return mantissa.substr(0, intLen) + "." + mantissa.substr(intLen);
}

}  // namespace

std::string FormatFloatFixed(double x) {
    if (!std::isfinite(x) || x == 0) return "0";
    std::string mantissa;
    int exponent = 0;
    bool negative = false;
    Digits(x, 15, mantissa, exponent, negative);
    return (negative ? "-" : "") + FixedText(mantissa, exponent);
}

std::string WholeText(double x) {
    if (!std::isfinite(x) || std::fabs(x) > 1e15) return "-";
    return std::to_string(std::llround(x));
}

std::string FormatFloatGeneral(double x, int digits) {
    if (std::isnan(x) || std::isinf(x)) return "0";
    if (x == 0) return "0";
    // The usual case at once (every cell of the grids): fifteen digits in fixed notation are
    // what %.15g gives.
    if (digits == 15) {
        char buf[32];
        const auto done = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
        const std::string_view text(buf, static_cast<std::size_t>(done.ptr - buf));
        if (done.ec == std::errc() && text.find('e') == std::string_view::npos)
            return std::string(text);
    }
    if (digits < 1) digits = 1;
    if (digits > 17) digits = 17;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
    std::string s(buf);
    bool negative = s[0] == '-';
    if (negative) s.erase(0, 1);
    auto e = s.find('e');
    int exponent = std::atoi(s.c_str() + e + 1);
    std::string mantissa = s.substr(0, 1) + (e > 2 ? s.substr(2, e - 2) : "");
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    std::string out;
    if (exponent < -4 || exponent >= 15) {
        out = mantissa.substr(0, 1);
        if (mantissa.size() > 1) out += "." + mantissa.substr(1);
        out += "E" + std::to_string(exponent);
    } else if (exponent < 0) {
        out = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    } else {
        auto intLen = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() <= intLen) {
            out = mantissa + std::string(intLen - mantissa.size(), '0');
        } else {
            out = mantissa.substr(0, intLen) + "." + mantissa.substr(intLen);
        }
    }
    return negative ? "-" + out : out;
}

std::string FormatFloatFitting(double x, std::size_t width) {
    // The usual case at once: 15 significant digits in fixed notation are what %.15g gives.
    if (x != 0 && std::isfinite(x)) {
        char buf[32];
        const auto done = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 15);
        const std::string_view text(buf, static_cast<std::size_t>(done.ptr - buf));
        if (done.ec == std::errc() && text.find('e') == std::string_view::npos &&
            text.size() <= width)
            return std::string(text);
    }
    for (int digits = 15; digits >= 1; --digits) {
        std::string s = FormatFloatGeneral(x, digits);
        if (s.size() <= width) return s;
        // The exponent form can carry more digits than a fixed form with many zeros.
        if (x != 0 && std::isfinite(x)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*e", digits - 1, x);
            std::string t(buf);
            auto e = t.find('e');
            std::string mant = t.substr(0, e);
            if (mant.find('.') != std::string::npos) {
                while (mant.back() == '0') mant.pop_back();
                if (mant.back() == '.') mant.pop_back();
            }
            t = mant + "E" + std::to_string(std::atoi(t.c_str() + e + 1));
            if (t.size() <= width) return t;
        }
    }
    return "0";
}

std::optional<double> ParseFloat(std::string_view text) {
    const std::string_view s = TrimView(text);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digitsBefore = 0, digitsAfter = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digitsBefore;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digitsAfter;
    }
    if (digitsBefore + digitsAfter == 0) return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        if (expDigits == 0) return std::nullopt;
    }
    if (i != s.size()) return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+') ++first;
    double value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<std::int32_t> ParseInt32(std::string_view text) {
    const std::string_view s = TrimView(text);
    if (s.empty()) return std::nullopt;
    const char* first = s.data();
    const char* last = s.data() + s.size();
    if (*first == '+' && s.size() > 1 && s[1] != '-') ++first;
    std::int32_t value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
    return value;
}

long double ParseFloatOrZero(std::string_view text) {
    auto v = ParseFloat(text);
    return v ? static_cast<long double>(*v) : 0.0L;
}

}  // namespace kvilon
