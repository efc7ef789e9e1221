#pragma once
// XCB hands out replies and events that the caller frees with free().
#include <cstdlib>
#include <memory>

namespace vorel::guard {

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

}  // namespace vorel::guard
