#include "settings/decimal_text.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace vorel {

std::optional<double> unsignedDecimalValue(std::string_view text) {
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digit) return std::nullopt;

    // Summing digits in double drifts near a half (10.4999999999999999900 would come out above
    // 10.5); from_chars rounds once, to the nearest double.
    double value = 0.0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // Hundreds of digits: a whole part that is not all zeros is too large for a double,
        // otherwise the fraction is too small for one.
        const std::string_view whole = text.substr(0, text.find('.'));
        const bool tiny = whole.find_first_not_of('0') == std::string_view::npos;
        return tiny ? 0.0 : std::numeric_limits<double>::infinity();
    }
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace vorel
