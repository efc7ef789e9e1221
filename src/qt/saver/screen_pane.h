#pragma once
// A native child window over the whole saver window that shows the work image straight from the
// memory the X server shares with this process. Qt never paints it, so Qt's own window buffer,
// which would otherwise hold a second full-size copy of the picture, is touched only where the
// password prompt paints.
#include <QWidget>
#include <functional>
#include <vector>

#include "engine/pixel_surface.h"

namespace vorel::qt {

class ScreenPane final : public QWidget {
  public:
    // Draw puts these rectangles (device pixels) of the work image onto the pane's window.
    using Draw = std::function<void(const std::vector<Rect>& device)>;
    // Takes the whole of the screen's area, below every child the screen gets later.
    ScreenPane(QWidget& screen, double devicePixelRatio, Draw draw);

    QPaintEngine* paintEngine() const override { return nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const double ratio_;
    Draw draw_;
};

}  // namespace vorel::qt
