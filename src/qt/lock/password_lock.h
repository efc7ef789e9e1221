#pragma once
// What the saver window needs of password protection on Linux. The prompt is opened and the call
// returns at once: the answer comes later, from the event loop, so no input handler waits for it.
#include <functional>

namespace vorel::qt {

class PasswordLock {
  public:
    virtual ~PasswordLock() = default;
    // Decided once, when the run starts.
    virtual bool isPasswordProtected() const = 0;
    // Opens the prompt; `answered` is called once, with true when the password was accepted.
    virtual void askPassword(std::function<void(bool accepted)> answered) = 0;
};

}  // namespace vorel::qt
