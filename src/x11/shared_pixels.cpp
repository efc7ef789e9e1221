#include "x11/shared_pixels.h"

#include <sys/mman.h>
#include <unistd.h>

namespace vorel::x11 {

SharedPixels::~SharedPixels() { release(); }

void SharedPixels::release() {
    if (pixels_) munmap(pixels_, bytes_);
    if (fd_ >= 0) close(fd_);
    pixels_ = nullptr;
    fd_ = -1;
    bytes_ = 0;
    width_ = height_ = 0;
}

int SharedPixels::takeFd() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

bool SharedPixels::allocate(const char* name, int width, int height) {
    release();
    if (width <= 0 || height <= 0) return false;
    const std::size_t bytes =
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    const int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return false;
    void* mapped = MAP_FAILED;
    if (ftruncate(fd, static_cast<off_t>(bytes)) == 0)
        mapped = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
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

}  // namespace vorel::x11
