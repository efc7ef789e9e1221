#pragma once
// Drives a window of the code under test while its own modal loop runs on this thread: a thread
// timer hands each step its turn, so every message the steps post goes through that loop (its key
// preview, its dialog handling) just as a user's would.
#include <windows.h>

#include <functional>
#include <vector>

namespace vorel::win32::test {

class TimedSteps final {
  public:
    // One step per tick, `intervalMs` apart, starting one interval from now.
    explicit TimedSteps(std::vector<std::function<void()>> steps, UINT intervalMs = 150);
    TimedSteps(const TimedSteps&) = delete;
    TimedSteps& operator=(const TimedSteps&) = delete;
    ~TimedSteps();

    // False when the modal loop ended before every step had run.
    bool allRan() const { return next_ == steps_.size(); }

  private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD);
    void step();

    std::vector<std::function<void()>> steps_;
    std::size_t next_ = 0;
    int ticksAfterLast_ = 0;
    UINT_PTR timer_ = 0;
};

// A top-level window of this process with that caption, or null.
HWND ownWindow(const wchar_t* caption);

}  // namespace vorel::win32::test
