#pragma once
// The monitors of the screen the picture process draws on, as the server has them now, whenever
// RandR says they changed (a laptop undocked while locked) and once a second: the prompt opens on
// one of them and moves when they change.
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QTimer>
#include <functional>
#include <vector>

#include "saver/monitor_layout.h"

namespace vorel::qt {

class MonitorWatch final : public QAbstractNativeEventFilter {
  public:
    // `window`: a window on the screen to watch; `ratio`: device pixels to one logical pixel.
    // `changed` hears the monitors in logical pixels, now and after each change.
    MonitorWatch(xcb_connection_t* c, xcb_window_t window, double ratio,
                 std::function<void(std::vector<Monitor>)> changed);
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

  private:
    void measure();

    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    bool onlyScreen_ = false;
    std::uint8_t randrEvent_ = 0;
    double ratio_;
    std::function<void(std::vector<Monitor>)> changed_;
    std::vector<Monitor> last_;
    QTimer recheck_;
};

}  // namespace vorel::qt
