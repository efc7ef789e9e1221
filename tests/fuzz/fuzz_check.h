#pragma once
// What the fuzz targets share: a property that fails stops the run with its input saved, like a
// sanitizer report does.
#include <cstdio>
#include <cstdlib>

namespace vorel::fuzz {

[[noreturn]] inline void propertyFailed(const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: property failed: %s\n", file, line, what);
    std::abort();
}

}  // namespace vorel::fuzz

#define VOREL_FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::vorel::fuzz::propertyFailed(#condition, __FILE__, __LINE__))
