#pragma once
// A wl_buffer in memory shared with the compositor: an anonymous file, mapped here and handed to
// wl_shm. The saver writes its picture while the compositor shows it (see the Wayland saver's
// draw()), so a buffer's release is not waited for. The same memory can be handed over
// again in XRGB8888 (shown()): a frame the compositor copied in ARGB8888 is shown as it is, with
// no copy of it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct wl_buffer;
struct wl_shm;
struct wl_shm_pool;

namespace vorel::wayland {

class ShmBuffer final {
  public:
    // Empty (valid() false, error says why) when the memory cannot be had.
    static std::unique_ptr<ShmBuffer> create(wl_shm* shm, int width, int height, int strideBytes,
                                             std::uint32_t format, std::string& error);
    ~ShmBuffer();
    ShmBuffer(const ShmBuffer&) = delete;
    ShmBuffer& operator=(const ShmBuffer&) = delete;

    wl_buffer* buffer() const { return buffer_; }
    // The same memory as an XRGB8888 buffer (buffer() itself when that is its format); nullptr
    // when the compositor's memory pool is gone.
    wl_buffer* shown();
    std::uint8_t* data() const { return static_cast<std::uint8_t*>(data_); }
    int width() const { return width_; }
    int height() const { return height_; }
    int strideBytes() const { return stride_; }
    std::uint32_t format() const { return format_; }

  private:
    ShmBuffer() = default;

    wl_buffer* buffer_ = nullptr;
    wl_buffer* shown_ = nullptr;
    wl_shm_pool* pool_ = nullptr;
    void* data_ = nullptr;
    std::size_t bytes_ = 0;
    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    std::uint32_t format_ = 0;
};

}  // namespace vorel::wayland
