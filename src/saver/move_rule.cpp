#include "saver/move_rule.h"

#include "base/rounding.h"

namespace vorel {

bool MoveRule::moved(double x, double y) {
    // The reference is taken from the first event not at (0, 0) and never moves again.
    if (firstX_ == 0 && firstY_ == 0) {
        firstX_ = roundToInt(x);
        firstY_ = roundToInt(y);
    }
    if (x == firstX_ && y == firstY_) return false;
    if (count_ <= 4) {
        ++count_;
        return false;
    }
    return true;
}

}  // namespace vorel
