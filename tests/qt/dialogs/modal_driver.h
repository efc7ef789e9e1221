#pragma once
// Answers modal windows from a repeating timer: each step waits until the active modal window is
// of the given kind, then acts on it. A single-shot timer could fire before the window opens.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <functional>
#include <utility>

class ModalDriver {
  public:
    using Match = std::function<bool(QWidget*)>;
    using Act = std::function<void(QWidget*)>;

    ModalDriver() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
    }

    // Waits for an active modal window for which match is true, then acts on it once.
    ModalDriver& then(Match match, Act act) {
        steps_.push_back({std::move(match), std::move(act)});
        timer_.start();
        return *this;
    }

    bool allDone() const { return steps_.empty(); }
    int stepsDone() const { return done_; }

  private:
    void poll() {
        if (steps_.empty()) return;
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible() || !steps_.front().match(modal)) return;
        auto step = std::move(steps_.front());
        steps_.pop_front();
        if (steps_.empty()) timer_.stop();
        ++done_;
        // The step is gone before it acts: an act that opens a modal window of its own runs a
        // nested event loop, in which the next step must already be the one polled.
        step.act(modal);
    }

    struct Step {
        Match match;
        Act act;
    };
    std::deque<Step> steps_;
    QTimer timer_;
    int done_ = 0;
};

template <typename T>
bool isA(QWidget* w) {
    return qobject_cast<T*>(w) != nullptr;
}
