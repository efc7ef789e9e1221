#pragma once
// Every pixel's deviation in one or two bytes. A run's deviations all come from adding the same
// step (the speed, with the pass's sign) to earlier ones and limiting them to the maximum, so a
// run meets few distinct values (41 at the defaults): each is kept once, a pixel holds its number,
// and the number after a step is looked up in a table that learns each transition the first time
// it is taken. The values are exactly the floats that adding and limiting give, so every picture
// is the same as with a float a pixel. A run that meets more values than a byte can number widens
// the field to two bytes a pixel, and beyond what two bytes can number (a tiny speed under a large
// maximum in a hand-edited file) to a float a pixel, at the moment it needs to.
#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

namespace vorel {

// The deviation after a pass's step, kept within the maximum on its own side of zero.
// Selects instead of branches, so that the loop over a row vectorises.
inline float limitDeviation(float d, float maxDev) {
    const float above = d > maxDev ? maxDev : d;
    const float below = -d > maxDev ? -maxDev : d;
    return d >= 0 ? above : below;
}

class DeviationField {
  public:
    // count pixels, all at a deviation of 0.
    explicit DeviationField(std::size_t count);

    float at(std::size_t i) const {
        switch (bytes_) {
            case 1:
                return values_[small_[i]];
            case 2:
                return values_[medium_[i]];
            default:
                return wide_[i];
        }
    }

    struct RowStep {
        bool moved = false;  // some pixel's deviation changed
        bool mixed = false;  // the pixels' new deviations are not all the same
        float first = 0.0f;  // the first pixel's new deviation
    };
    // One step for pixels from <= i < to: each deviation d becomes limitDeviation(delta + d,
    // maxDev), also written to out[i - from] unless the field takes a byte a pixel after the step
    // (byteNumbers() then says where each pixel is). A sign must come with the same delta and
    // maximum every time: the transitions learnt for it are kept under it.
    RowStep step(std::size_t from, std::size_t to, int sign, float delta, float maxDev, float* out);

    // While bytesAPixel() is 1: pixel i's number, and the value it stands for.
    const std::uint8_t* byteNumbers() const { return small_.data(); }
    float value(std::uint16_t number) const { return values_[number]; }

    // 1 or 2 while pixels hold numbers of values, 4 once they hold the floats themselves.
    int bytesAPixel() const { return bytes_; }
    std::size_t distinctValues() const { return values_.size(); }

  private:
    static constexpr std::uint16_t kUnknown = 0xFFFF;
    std::uint16_t numberAt(std::size_t i) const { return bytes_ == 1 ? small_[i] : medium_[i]; }
    // The number of limitDeviation(delta + values_[i], maxDev), learnt now if need be; kUnknown
    // when it would need a number two bytes do not have.
    std::uint16_t transition(std::vector<std::uint16_t>& next, std::uint16_t i, float delta,
                             float maxDev) {
        return next[i] != kUnknown ? next[i] : learn(next, i, delta, maxDev);
    }
    std::uint16_t learn(std::vector<std::uint16_t>& next, std::uint16_t i, float delta,
                        float maxDev);
    // Steps pixels i, i + 1, ... while their new numbers fit in Number; returns where it stopped.
    template <typename Number>
    std::size_t walk(Number* number, std::size_t i, std::size_t to, std::size_t from,
                     std::vector<std::uint16_t>& next, std::uint16_t first, float delta,
                     float maxDev, float* out, RowStep& result);
    void widen(int bytes);

    int bytes_ = 1;
    std::vector<std::uint8_t> small_;
    std::vector<std::uint16_t> medium_;
    std::vector<float> wide_;
    std::vector<float> values_;
    // -0 and +0 are one value: they compare equal, and every formula treats them alike.
    std::unordered_map<float, std::uint16_t> numbers_;
    std::map<int, std::vector<std::uint16_t>> next_;
    // The table of the last sign stepped: a pass steps every row of its disc with one sign.
    int lastSign_ = 0;
    std::vector<std::uint16_t>* lastNext_ = nullptr;
};

}  // namespace vorel
