#pragma once
#include <string_view>

namespace vorel {

// How the core reports to the user; each front end shows it as a critical message box with OK.
class MessageSink {
  public:
    virtual ~MessageSink() = default;
    // detail: what exactly failed (a file and the system's reason), empty when nothing more is
    // known; a front end may show it beside the text and log it.
    virtual void showCriticalError(std::string_view text, std::string_view title,
                                   std::string_view detail) = 0;
};

}  // namespace vorel
