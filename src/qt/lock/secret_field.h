#pragma once
// An answer entry that keeps what is typed only in an auth::SecretBuffer, so no QString copy of a
// password outlives the key event that carried it. It shows nothing of a secret answer; an
// answer that PAM asked to see is shown, but only what was typed while it is shown. No key
// moves the focus away from it.
#include <QWidget>

#include "auth/secret_buffer.h"

namespace vorel::qt {

class SecretField final : public QWidget {
    Q_OBJECT

  public:
    explicit SecretField(QWidget* parent = nullptr);

    auth::SecretBuffer& secret() { return secret_; }
    // Wipes the answer; with echoing on, all that is typed next is shown.
    void clear();
    // While off, typing is swallowed (not passed to the window behind) and dropped.
    void setAcceptingInput(bool accepting);
    bool isAcceptingInput() const { return accepting_; }
    // On: what is typed from now on is drawn (PAM asked for a visible answer). Off: nothing is.
    void setEchoing(bool echoing);
    // The part of the answer that is drawn (empty unless echoing).
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  signals:
    void submitted();
    void cancelled();
    // Any key at all: the user is still there.
    void activity();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    // Tab and Shift+Tab are keys like any other here: the focus stays.
    bool focusNextPrevChild(bool next) override;

  private:
    auth::SecretBuffer secret_;
    bool accepting_ = true;
    bool echoing_ = false;
    // Bytes typed before echoing began stay unshown: they were typed as a secret.
    std::size_t shownFrom_ = 0;
};

}  // namespace vorel::qt
