#include "engine/deviation_field.h"

#include <limits>

namespace vorel {

DeviationField::DeviationField(std::size_t count) : small_(count, 0), values_{0.0f} {
    numbers_.emplace(0.0f, 0);
}

std::uint16_t DeviationField::learn(std::vector<std::uint16_t>& next, std::uint16_t i, float delta,
                                    float maxDev) {
    const float value = limitDeviation(delta + values_[i], maxDev);
    auto found = numbers_.find(value);
    if (found == numbers_.end()) {
        if (values_.size() >= kUnknown) return kUnknown;
        found = numbers_.emplace(value, static_cast<std::uint16_t>(values_.size())).first;
        values_.push_back(value);
        for (auto& [sign, table] : next_) table.resize(values_.size(), kUnknown);
    }
    next[i] = found->second;
    return found->second;
}

template <typename Number>
std::size_t DeviationField::walk(Number* number, std::size_t i, std::size_t to, std::size_t from,
                                 std::vector<std::uint16_t>& next, std::uint16_t first, float delta,
                                 float maxDev, float* out, RowStep& result) {
    // Numbers below the limit fit; for two bytes the limit is kUnknown itself.
    constexpr std::uint16_t kLimit = std::numeric_limits<Number>::max();
    // Raw pointers for the loop, taken again whenever a new value is learnt.
    const std::uint16_t* table = next.data();
    [[maybe_unused]] const float* values = values_.data();
    bool moved = result.moved;
    bool mixed = result.mixed;
    while (i < to) {
        const Number was = number[i];
        std::uint16_t now = table[was];
        if (now >= kLimit) [[unlikely]] {
            if (now == kUnknown) {
                now = learn(next, was, delta, maxDev);
                table = next.data();
                if constexpr (sizeof(Number) > 1) values = values_.data();
            }
            if (now >= kLimit) break;
        }
        moved |= now != was;
        mixed |= now != first;
        // Neighbours mostly share a deviation (a disc's inside, its untouched surroundings): the
        // run of pixels holding this number takes the same step at once.
        std::size_t end = i + 1;
        while (end < to && number[end] == was) ++end;
        for (std::size_t k = i; k < end; ++k) number[k] = static_cast<Number>(now);
        // A byte a pixel has its colours from the numbers; the values are for wider fields.
        if constexpr (sizeof(Number) > 1) {
            const float value = values[now];
            for (std::size_t k = i; k < end; ++k) out[k - from] = value;
        }
        i = end;
    }
    result.moved = moved;
    result.mixed = mixed;
    return i;
}

void DeviationField::widen(int bytes) {
    const std::size_t count = bytes_ == 1 ? small_.size() : medium_.size();
    if (bytes == 2) {
        medium_.assign(small_.begin(), small_.end());
    } else {
        wide_.resize(count);
        for (std::size_t i = 0; i < count; ++i) wide_[i] = values_[numberAt(i)];
        std::vector<std::uint16_t>().swap(medium_);
        next_.clear();
        lastNext_ = nullptr;
        numbers_.clear();
    }
    std::vector<std::uint8_t>().swap(small_);
    bytes_ = bytes;
}

DeviationField::RowStep DeviationField::step(std::size_t from, std::size_t to, int sign,
                                             float delta, float maxDev, float* out) {
    RowStep result;
    if (from >= to) return result;
    std::size_t i = from;
    if (bytes_ == 4) {
        result.first = limitDeviation(delta + wide_[from], maxDev);
    } else {
        if (!lastNext_ || lastSign_ != sign) {
            lastNext_ = &next_[sign];
            lastNext_->resize(values_.size(), kUnknown);
            lastSign_ = sign;
        }
        std::vector<std::uint16_t>& next = *lastNext_;
        const std::uint16_t first = transition(next, numberAt(from), delta, maxDev);
        if (first == kUnknown) {
            result.first = limitDeviation(delta + values_[numberAt(from)], maxDev);
            widen(4);
        } else {
            result.first = values_[first];
        }
        while (bytes_ < 4) {
            if (bytes_ == 1 && first < std::numeric_limits<std::uint8_t>::max())
                i = walk(small_.data(), i, to, from, next, first, delta, maxDev, out, result);
            else if (bytes_ == 2)
                i = walk(medium_.data(), i, to, from, next, first, delta, maxDev, out, result);
            if (i == to) return result;
            // Pixel i's new value has a number that does not fit, or none at all.
            const std::uint16_t now = transition(next, numberAt(i), delta, maxDev);
            const bool fromBytes = bytes_ == 1;
            widen(now == kUnknown || bytes_ == 2 ? 4 : 2);
            // The pixels stepped as bytes wrote no values: a wider field's caller reads them.
            if (fromBytes)
                for (std::size_t k = from; k < i; ++k) out[k - from] = at(k);
        }
    }
    float* dev = wide_.data();
    bool moved = result.moved;
    bool mixed = result.mixed;
    const float first = result.first;
    for (; i < to; ++i) {
        const float d = limitDeviation(delta + dev[i], maxDev);
        moved |= d != dev[i];
        mixed |= d != first;
        dev[i] = d;
        out[i - from] = d;
    }
    result.moved = moved;
    result.mixed = mixed;
    return result;
}

}  // namespace vorel
