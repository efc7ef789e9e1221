#pragma once
// Decimal text as both the settings file and the dialog's boxes hold it.
#include <optional>
#include <string_view>

namespace vorel {

// The nearest double to an unsigned decimal written as digits with at most one point and at least
// one digit ("12", "1.5", ".5", "5."), correctly rounded and whatever the locale. A value beyond
// the double range is +infinity; a fraction too small for a double is 0. nullopt for any other
// text: a sign, an exponent, a blank or any other character.
std::optional<double> unsignedDecimalValue(std::string_view text);

}  // namespace vorel
