#pragma once
// The saver's dealings with the X server, kept behind a small interface so that no X11 header
// (with its None, Bool and KeyPress macros) reaches the widget code.
#include <QImage>
#include <QString>
#include <QWidget>
#include <chrono>
#include <memory>

namespace vorel::qt {

struct GrabOutcome {
    bool keyboard = false;
    bool pointer = false;
    QString problem;  // empty when both were had; otherwise what went wrong, for stderr

    bool complete() const { return keyboard && pointer; }
};

class X11Session final {
  public:
    // Null when the application does not run on X11 (the offscreen platform in tests, Wayland).
    static std::unique_ptr<X11Session> open();
    // Before any QApplication exists: false when Qt would pick X11 and no X server answers,
    // a case in which Qt gives up with an abort instead of an error status.
    static bool serverNeededButMissing();
    ~X11Session();
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // Size of the root window in device pixels: every monitor of the X screen.
    QSize rootSize() const;
    // The whole root window as it is now, Format_RGB32; a null image when the server refuses.
    QImage captureRoot() const;

    // Keyboard and pointer grabs on the given window (0: the root window), retried until the
    // budget is spent, since a menu or another client may hold them for a moment. A second call
    // from this client moves grabs it already holds onto the new window.
    GrabOutcome grabInput(WId window, std::chrono::milliseconds budget);
    void releaseInput();

    // Raises the window when some other mapped top-level window lies above it. True if raised.
    bool raiseIfCovered(WId window);
    // Sends what is queued, so that an unmap reaches the server before a slow teardown.
    void flush();

  private:
    struct State;
    explicit X11Session(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace vorel::qt
