#pragma once
// The mouse-move rule of the end of a run: the first position reported (not at 0, 0) is the
// reference, and the sixth move away from it asks to end. Both the saver run and the lock session
// count moves with it.

namespace vorel {

class MoveRule final {
  public:
    // True when this move is the one that asks to end; every move after that asks again.
    bool moved(double x, double y);
    int count() const { return count_; }

  private:
    int firstX_ = 0;
    int firstY_ = 0;
    int count_ = 0;
};

}  // namespace vorel
