#include "wayland/photograph.h"

#include <memory>

#include "wayland/protocols.h"
#include "wayland/shm_buffer.h"

namespace vorel::wayland {

namespace {

struct Capture {
    Connection* connection = nullptr;
    Output* output = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    std::unique_ptr<ShmBuffer> buffer;
    // The shm offer (the compositor may offer a dma-buf besides, which is not used).
    std::uint32_t format = 0;
    int width = 0;
    int height = 0;
    int stride = 0;
    bool offered = false;
    bool yInverted = false;
    bool finished = false;
    std::string error;

    void fail(std::string why) {
        error = std::move(why);
        buffer.reset();
        finished = true;
    }

    void copy() {
        if (!offered) return fail("the compositor offered no shared-memory buffer");
        if (!isReadableFormat(format))
            return fail("the compositor copies in " + formatName(format) +
                        ", which cannot be read");
        std::string why;
        buffer = ShmBuffer::create(connection->shm, width, height, stride, format, why);
        if (!buffer) return fail(why);
        zwlr_screencopy_frame_v1_copy(frame, buffer->buffer());
    }

    static void onBuffer(void* data, zwlr_screencopy_frame_v1*, uint32_t format, uint32_t width,
                         uint32_t height, uint32_t stride) {
        auto* self = static_cast<Capture*>(data);
        self->format = format;
        self->width = static_cast<int>(width);
        self->height = static_cast<int>(height);
        self->stride = static_cast<int>(stride);
        self->offered = true;
        // Before version 3 this offer is the only one: copy at once.
        if (zwlr_screencopy_frame_v1_get_version(self->frame) < 3) self->copy();
    }
    static void onFlags(void* data, zwlr_screencopy_frame_v1*, uint32_t flags) {
        static_cast<Capture*>(data)->yInverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
    }
    static void onReady(void* data, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {
        auto* self = static_cast<Capture*>(data);
        const CapturedFrame captured{self->buffer->data(),   self->width,  self->height,
                                     self->stride,           self->format, self->yInverted,
                                     self->output->transform};
        self->finished = true;
        if (isShownAsIs(captured)) return;
        // Turned, upside down or in another byte order: copied into memory as shown, and the
        // frame's own memory let go at once, before the next output's frame is read.
        const Size shown = shownSize({self->width, self->height}, self->output->transform);
        std::string why;
        auto copy = ShmBuffer::create(self->connection->shm, shown.width, shown.height,
                                      shown.width * 4, WL_SHM_FORMAT_XRGB8888, why);
        if (!copy) return self->fail(why);
        const PixelSurface into{reinterpret_cast<std::uint32_t*>(copy->data()), shown.width,
                                shown.height, shown.width};
        if (!copyShown(captured, into)) return self->fail("the copied frame does not add up");
        self->buffer = std::move(copy);
    }
    static void onFailed(void* data, zwlr_screencopy_frame_v1*) {
        static_cast<Capture*>(data)->fail("the compositor could not copy it");
    }
    static void onDamage(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t, uint32_t) {
    }
    static void onDmabuf(void*, zwlr_screencopy_frame_v1*, uint32_t, uint32_t, uint32_t) {}
    static void onBufferDone(void* data, zwlr_screencopy_frame_v1*) {
        static_cast<Capture*>(data)->copy();
    }
};

}  // namespace

std::vector<OutputPhotograph> photographOutputs(Connection& connection,
                                                const std::vector<Output*>& outputs,
                                                std::chrono::milliseconds wait) {
    std::vector<OutputPhotograph> photographs(outputs.size());
    if (!connection.screencopy || !connection.shm) {
        for (auto& photograph : photographs)
            photograph.error = "the compositor offers no screen copy (wlr-screencopy)";
        return photographs;
    }
    static const zwlr_screencopy_frame_v1_listener listener{
        &Capture::onBuffer, &Capture::onFlags,  &Capture::onReady,     &Capture::onFailed,
        &Capture::onDamage, &Capture::onDmabuf, &Capture::onBufferDone};
    std::vector<std::unique_ptr<Capture>> captures;
    for (Output* output : outputs) {
        auto capture = std::make_unique<Capture>();
        capture->connection = &connection;
        capture->output = output;
        // Without the pointer: it is not part of the desktop.
        capture->frame =
            zwlr_screencopy_manager_v1_capture_output(connection.screencopy, 0, output->output);
        zwlr_screencopy_frame_v1_add_listener(capture->frame, &listener, capture.get());
        captures.push_back(std::move(capture));
    }
    auto allFinished = [&] {
        for (const auto& capture : captures)
            if (!capture->finished) return false;
        return true;
    };
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    bool lost = false;
    while (!allFinished() && !lost && Clock::now() < deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        lost = !connection.dispatchWithin(left);
    }
    const std::string late = "the compositor did not copy it within " +
                             std::to_string((wait.count() + 999) / 1000) + " s";
    for (std::size_t i = 0; i < captures.size(); ++i) {
        Capture& capture = *captures[i];
        if (!capture.finished) capture.fail(lost ? "the compositor went away" : late);
        if (capture.error.empty() && !capture.buffer) capture.error = "no picture came";
        photographs[i].error = capture.error;
        if (capture.error.empty()) photographs[i].picture = std::move(capture.buffer);
        zwlr_screencopy_frame_v1_destroy(capture.frame);
    }
    return photographs;
}

}  // namespace vorel::wayland
