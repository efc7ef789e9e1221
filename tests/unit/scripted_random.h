#pragma once
// A generator that returns chosen values and records where the reseeds fall.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "engine/randomness.h"

namespace vorel::testing {

class ScriptedRandom final : public Randomness {
  public:
    ScriptedRandom(std::initializer_list<float> draws = {}) : draws_(draws) {}
    void push(std::initializer_list<float> draws) { draws_.insert(draws_.end(), draws); }
    void reseed() override { trace += 'R'; }
    float uniform() override {
        trace += 'u';
        if (draws_.empty()) {
            ADD_FAILURE() << "more draws than scripted";
            return 0.0f;
        }
        const float u = draws_.front();
        draws_.pop_front();
        return u;
    }
    std::size_t left() const { return draws_.size(); }
    std::string trace;

  private:
    std::deque<float> draws_;
};

}  // namespace vorel::testing
