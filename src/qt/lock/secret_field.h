#pragma once
// A password entry that never echoes and keeps what is typed only in a SecretBuffer, so no
// QString copy of the password outlives the key event that carried it.
#include <QWidget>

#include "qt/lock/secret_buffer.h"

namespace vorel::qt {

class SecretField final : public QWidget {
    Q_OBJECT

  public:
    explicit SecretField(QWidget* parent = nullptr);

    SecretBuffer& secret() { return secret_; }
    // While off, typing is swallowed (not passed to the window behind) and dropped.
    void setAcceptingInput(bool accepting);
    bool isAcceptingInput() const { return accepting_; }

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

  private:
    SecretBuffer secret_;
    bool accepting_ = true;
};

}  // namespace vorel::qt
