#include "guard/photograph.h"

#include <sys/mman.h>
#include <unistd.h>

namespace vorel::guard {

Photograph::~Photograph() { release(); }

void Photograph::release() {
    if (pixels_) munmap(pixels_, bytes_);
    if (fd_ >= 0) close(fd_);
    pixels_ = nullptr;
    fd_ = -1;
    bytes_ = 0;
    width_ = height_ = 0;
}

bool Photograph::allocate(int width, int height) {
    release();
    if (width <= 0 || height <= 0) return false;
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const int fd = memfd_create("vorel-photograph", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
        close(fd);
        return false;
    }
    void* mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
        close(fd);
        return false;
    }
    fd_ = fd;
    pixels_ = static_cast<std::uint32_t*>(mapped);
    bytes_ = bytes;
    width_ = width;
    height_ = height;
    return true;
}

}  // namespace vorel::guard
