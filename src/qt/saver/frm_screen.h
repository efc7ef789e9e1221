#pragma once
// The full-screen saver window: shows the photograph, ages it on every timer tick and ends on a
// key or on mouse movement. The rules themselves live in vorel::SaverRun; this only hosts them.
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "engine/randomness.h"
#include "qt/lock/password_lock.h"
#include "saver/saver_run.h"

namespace vorel::qt {

class frmScreen final : public QWidget {
    Q_OBJECT

  public:
    // The photograph is in device pixels (Format_RGB32); its device-pixel ratio says how many
    // of them make one logical pixel. The window takes the photograph's logical size at (0, 0).
    // Settings, lock and random must outlive the window.
    frmScreen(QImage photograph, const Settings& settings, PasswordLock& lock, Randomness& random);
    ~frmScreen() override;

    const SaverRun& run() const { return *run_; }
    // The work image the passes write into and the window shows.
    const QImage& workImage() const { return work_; }
    bool isTicking() const { return Timer1_.isActive(); }
    // Puts changed rectangles of the work image on the screen itself; false leaves it to Qt's
    // painting. Without one, every change is painted by Qt.
    using Presenter = std::function<bool(const std::vector<Rect>& changed)>;
    void setPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    // A child that shows the whole picture itself (ScreenPane): the window then paints nothing of
    // its own, and every later child gets a native window, so that it shows above the pane.
    void setPane(QWidget* pane) { pane_ = pane; }

  signals:
    // The run has ended: nothing of the saver may keep the screen any longer.
    void finished();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    // Tab and Shift+Tab are keys like any other: they never move the focus (into the password
    // prompt's field or out of it).
    bool focusNextPrevChild(bool next) override;

  private:
    void Form_Load();
    void Timer1_Timer();
    // Does what the run answered to an event.
    void act(EndStep step);

    void present(const std::vector<Rect>& changed);

    QRect toLogical(const Rect& device) const;

    QImage work_;
    const Settings& settings_;
    PasswordLock& lock_;
    Randomness& random_;
    std::unique_ptr<SaverRun> run_;
    QTimer Timer1_;
    Presenter presenter_;
    QWidget* pane_ = nullptr;
};

}  // namespace vorel::qt
