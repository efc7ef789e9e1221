#include "engine/randomness.h"

#include <bit>
#include <chrono>
#include <ctime>

namespace vorel {

namespace {
// splitmix64's finaliser: spreads a few changed bits over the whole word.
std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
}  // namespace

ClockSeededRandom::ClockSeededRandom(Clock& clock, std::uint64_t state)
    : clock_(clock), state_(state ? state : 0x9E3779B97F4A7C15ull) {}

void ClockSeededRandom::reseed() {
    // The clock is folded into the state instead of replacing it: many reseeds within one clock
    // value still lead to different draws.
    const std::uint64_t clockBits = std::bit_cast<std::uint32_t>(clock_.secondsSinceMidnight());
    state_ = mix(state_ + 0x9E3779B97F4A7C15ull + (clockBits << 17));
    if (state_ == 0) state_ = 0x9E3779B97F4A7C15ull;
}

float ClockSeededRandom::uniform() {
    // xorshift64*; the top 24 bits give every single-precision value k / 2^24 in [0, 1).
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    const std::uint64_t out = state_ * 0x2545F4914F6CDD1Dull;
    return static_cast<float>(out >> 40) * (1.0f / 16777216.0f);
}

float SystemClock::secondsSinceMidnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    // The reentrant form: glibc's localtime() looks at /etc/localtime again on every call, some
    // twenty file checks a tick; this one reads the zone once.
    std::tm local{};
#ifdef _WIN32
    const bool known = localtime_s(&local, &t) == 0;
#else
    const bool known = localtime_r(&t, &local) != nullptr;
#endif
    const auto millis = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    if (!known) return static_cast<float>(millis) / 1000.0f;
    const long seconds = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    return static_cast<float>(seconds) + static_cast<float>(millis) / 1000.0f;
}

}  // namespace vorel
