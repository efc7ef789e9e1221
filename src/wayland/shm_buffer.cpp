#include "wayland/shm_buffer.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "wayland/protocols.h"

namespace vorel::wayland {

std::unique_ptr<ShmBuffer> ShmBuffer::create(wl_shm* shm, int width, int height, int strideBytes,
                                             std::uint32_t format, std::string& error) {
    if (!shm || width <= 0 || height <= 0 || strideBytes < width * 4) {
        error = "a buffer of " + std::to_string(width) + "x" + std::to_string(height) +
                " cannot be made";
        return nullptr;
    }
    std::unique_ptr<ShmBuffer> made(new ShmBuffer());
    made->bytes_ = static_cast<std::size_t>(strideBytes) * static_cast<std::size_t>(height);
    // Sealed against shrinking: the compositor maps it, and a shorter file would kill it there.
    const int fd = memfd_create("vorel-screensaver", MFD_CLOEXEC | MFD_ALLOW_SEALING);
    if (fd < 0) {
        error = std::string("cannot make shared memory: ") + std::strerror(errno);
        return nullptr;
    }
    if (ftruncate(fd, static_cast<off_t>(made->bytes_)) != 0) {
        error = std::string("cannot size shared memory: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_SEAL);
    made->data_ = mmap(nullptr, made->bytes_, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (made->data_ == MAP_FAILED) {
        made->data_ = nullptr;
        error = std::string("cannot map shared memory: ") + std::strerror(errno);
        close(fd);
        return nullptr;
    }
    made->pool_ = wl_shm_create_pool(shm, fd, static_cast<int32_t>(made->bytes_));
    made->buffer_ = wl_shm_pool_create_buffer(made->pool_, 0, width, height, strideBytes, format);
    close(fd);
    made->width_ = width;
    made->height_ = height;
    made->stride_ = strideBytes;
    made->format_ = format;
    return made;
}

wl_buffer* ShmBuffer::shown() {
    if (format_ == WL_SHM_FORMAT_XRGB8888) return buffer_;
    if (!shown_ && pool_) {
        shown_ =
            wl_shm_pool_create_buffer(pool_, 0, width_, height_, stride_, WL_SHM_FORMAT_XRGB8888);
    }
    return shown_;
}

ShmBuffer::~ShmBuffer() {
    if (shown_) wl_buffer_destroy(shown_);
    if (buffer_) wl_buffer_destroy(buffer_);
    if (pool_) wl_shm_pool_destroy(pool_);
    if (data_) munmap(data_, bytes_);
}

}  // namespace vorel::wayland
