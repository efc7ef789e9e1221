#pragma once
// The generator the lights draw from. Passed in, so that tests can script every draw.
#include <cstdint>

namespace vorel {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual float secondsSinceMidnight() = 0;
};

class Randomness {
  public:
    virtual ~Randomness() = default;
    // Mixes the clock into the state without discarding the rest of it, so reseeding twice within
    // one clock second does not repeat the earlier draws.
    virtual void reseed() = 0;
    // Uniform single-precision value, 0 <= u < 1.
    virtual float uniform() = 0;
};

// The program's generator: a 64-bit xorshift-multiply state that a reseed perturbs with the
// clock's bits.
class ClockSeededRandom final : public Randomness {
  public:
    explicit ClockSeededRandom(Clock& clock, std::uint64_t state = 0x9E3779B97F4A7C15ull);
    void reseed() override;
    float uniform() override;

  private:
    Clock& clock_;
    std::uint64_t state_;
};

// Local time of day.
class SystemClock final : public Clock {
  public:
    float secondsSinceMidnight() override;
};

}  // namespace vorel
