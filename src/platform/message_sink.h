#pragma once
#include <string_view>

namespace vorel {

// How the core reports to the user; each front end shows it as a critical message box with OK.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    virtual void showCriticalError(std::string_view text, std::string_view title) = 0;
};

}  // namespace vorel
