#include "timed_steps.h"

#include <gtest/gtest.h>

namespace vorel::win32::test {
namespace {

// A thread timer's callback gets no pointer of its own: the one running set of steps.
TimedSteps* running = nullptr;

// When the steps are done and the window under test is still open, the test has failed; the
// windows are closed so that the loop, and the test, end.
constexpr int kTicksBeforeGivingUp = 20;

BOOL CALLBACK destroyWindow(HWND window, LPARAM) {
    DestroyWindow(window);
    return TRUE;
}

}  // namespace

TimedSteps::TimedSteps(std::vector<std::function<void()>> steps, UINT intervalMs)
    : steps_(std::move(steps)) {
    running = this;
    timer_ = SetTimer(nullptr, 0, intervalMs, &TimedSteps::tick);
}

TimedSteps::~TimedSteps() {
    if (timer_) KillTimer(nullptr, timer_);
    running = nullptr;
}

void CALLBACK TimedSteps::tick(HWND, UINT, UINT_PTR, DWORD) {
    if (running) running->step();
}

void TimedSteps::step() {
    if (next_ < steps_.size()) {
        // Advanced first: a step that fails an assertion returns early but is still done.
        const std::size_t current = next_++;
        steps_[current]();
        return;
    }
    if (++ticksAfterLast_ == kTicksBeforeGivingUp) {
        ADD_FAILURE() << "the window under test was still open after the last step";
        EnumThreadWindows(GetCurrentThreadId(), &destroyWindow, 0);
    }
}

HWND ownWindow(const wchar_t* caption) {
    HWND window = FindWindowW(nullptr, caption);
    DWORD process = 0;
    if (window) GetWindowThreadProcessId(window, &process);
    return process == GetCurrentProcessId() ? window : nullptr;
}

}  // namespace vorel::win32::test
