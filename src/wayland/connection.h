#pragma once
// The connection to the compositor: the globals the saver may use, and the outputs with what is
// known of each (mode, scale, transform, name and place in the layout).
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct wl_display;
struct wl_registry;
struct wl_compositor;
struct wl_shm;
struct wl_seat;
struct wl_output;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct zwlr_screencopy_manager_v1;
struct ext_session_lock_manager_v1;
struct wp_viewporter;
struct zwlr_layer_shell_v1;
struct zwlr_input_inhibit_manager_v1;

namespace vorel::wayland {

class Connection;

struct Output {
    Connection* connection = nullptr;
    wl_output* output = nullptr;
    zxdg_output_v1* xdgOutput = nullptr;
    std::uint32_t globalName = 0;
    std::string name;  // "HEADLESS-1"; from xdg-output or wl_output 4, empty when neither says
    std::string description;
    int modeWidth = 0;  // the current mode, in device pixels
    int modeHeight = 0;
    int scale = 1;
    int transform = 0;  // wl_output.transform
    // The place in the layout, in logical pixels (xdg-output); without xdg-output, the mode's
    // size turned and divided by the scale, at (0, 0).
    int x = 0;
    int y = 0;
    int logicalWidth = 0;
    int logicalHeight = 0;
    bool wlDone = false;
    bool xdgDone = false;
    bool announced = false;  // onOutputAdded has been told of it

    std::string label() const {
        return name.empty() ? "output " + std::to_string(globalName) : name;
    }
};

class Connection final {
  public:
    // Connects to WAYLAND_DISPLAY (or the name given) and learns the globals and every output's
    // first description. Null, with error saying why, when there is no compositor to talk to.
    static std::unique_ptr<Connection> open(const char* name, std::string& error);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    wl_display* display() const { return display_; }
    int fd() const;

    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    wl_seat* seat = nullptr;
    zxdg_output_manager_v1* xdgOutputs = nullptr;
    zwlr_screencopy_manager_v1* screencopy = nullptr;
    std::uint32_t screencopyVersion = 0;
    ext_session_lock_manager_v1* sessionLock = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    zwlr_input_inhibit_manager_v1* inputInhibitor = nullptr;
    // Shows a buffer at another size than its own: a photograph in device pixels on an output
    // whose logical size times its whole-number scale is not that (a fractional scale).
    wp_viewporter* viewporter = nullptr;

    // Gives up the screen copy, as if the compositor offered none.
    void dropScreencopy();

    // Outputs whose description is complete, in the order the compositor announced them.
    std::vector<Output*> outputs() const;
    // Told of an output once its first description is complete, and of one about to go (its
    // Output is destroyed right after the call).
    std::function<void(Output&)> onOutputAdded;
    std::function<void(Output&)> onOutputRemoved;

    // Sends what is queued and waits for every answer; false when the connection is lost.
    bool roundtrip();
    // Reads and handles what the compositor has sent, without blocking (for an event loop that
    // watches fd()); false when the connection is lost.
    bool dispatchPending();
    // Waits up to `wait` for the compositor to send something and handles it; false when the
    // connection is lost (nothing sent in time is not a loss).
    bool dispatchWithin(std::chrono::milliseconds wait);
    bool flush();
    // The protocol error or the system error that ended the connection, for a message.
    std::string lostReason() const;

  private:
    Connection() = default;
    static void global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                       std::uint32_t version);
    static void globalRemove(void* data, wl_registry* registry, std::uint32_t name);
    void addOutput(std::uint32_t name, std::uint32_t version);
    void describeWithXdg(Output& output);
    friend struct OutputEvents;
    void maybeAnnounce(Output& output);

    wl_display* display_ = nullptr;
    wl_registry* registry_ = nullptr;
    std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace vorel::wayland
