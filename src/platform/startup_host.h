#pragma once
#include <cstdint>
#include <optional>

namespace vorel {

// What each front end does for a run. Each returns the process exit status.
class StartupHost {
  public:
    virtual ~StartupHost() = default;
    virtual int runSaver() = 0;
    virtual int runSettings() = 0;
    virtual int changeSaverPassword(std::optional<std::int32_t> parentWindow) = 0;
};

}  // namespace vorel
