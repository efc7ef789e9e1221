#include "qt/lock/secret_field.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace vorel::qt {
namespace {

// Counts the keys that get past the field to the window behind it.
class KeyCountingParent final : public QWidget {
  public:
    int keys = 0;

  protected:
    void keyPressEvent(QKeyEvent*) override { ++keys; }
};

TEST(SecretField, KeepsTypingInItsBufferAndEchoesNothing) {
    KeyCountingParent parent;
    auto* field = new SecretField(&parent);
    QTest::keyClicks(field, "ab c!");
    EXPECT_STREQ(field->secret().c_str(), "ab c!");
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_STREQ(field->secret().c_str(), "ab c");
    // Control characters and shortcuts are no part of a password.
    QTest::keyClick(field, Qt::Key_Tab);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Left);
    EXPECT_STREQ(field->secret().c_str(), "ab c");
    QTest::keyClick(field, Qt::Key_U, Qt::ControlModifier);
    EXPECT_TRUE(field->secret().empty());
    EXPECT_EQ(parent.keys, 0) << "keys typed into the field must not reach the saver";
    EXPECT_TRUE(field->accessibleName().size() > 0);
}

// What the keyboard layout delivers for keys beyond ASCII: no key code, only text.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

TEST(SecretField, TakesNonAsciiTextAsUtf8) {
    SecretField field;
    typeText(&field, QString::fromUtf8("p\xC3\xA4\xE2\x82\xAC"));
    EXPECT_STREQ(field.secret().c_str(), "p\xC3\xA4\xE2\x82\xAC");
    QTest::keyClick(&field, Qt::Key_Backspace);
    EXPECT_STREQ(field.secret().c_str(), "p\xC3\xA4");
}

TEST(SecretField, SignalsEnterEscapeAndEveryKey) {
    SecretField field;
    QSignalSpy submitted(&field, &SecretField::submitted);
    QSignalSpy cancelled(&field, &SecretField::cancelled);
    QSignalSpy activity(&field, &SecretField::activity);
    QTest::keyClick(&field, Qt::Key_X);
    QTest::keyClick(&field, Qt::Key_Return);
    QTest::keyClick(&field, Qt::Key_Enter);
    QTest::keyClick(&field, Qt::Key_Escape);
    EXPECT_EQ(submitted.count(), 2);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(activity.count(), 4);
}

TEST(SecretField, DropsTypingWhileNotAccepting) {
    KeyCountingParent parent;
    auto* field = new SecretField(&parent);
    QSignalSpy submitted(field, &SecretField::submitted);
    QSignalSpy cancelled(field, &SecretField::cancelled);
    QTest::keyClicks(field, "ab");
    field->setAcceptingInput(false);
    QTest::keyClicks(field, "cd");
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_STREQ(field->secret().c_str(), "ab");
    EXPECT_EQ(submitted.count(), 0);
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(cancelled.count(), 1) << "Esc still leaves while typing is refused";
    EXPECT_EQ(parent.keys, 0);
    field->setAcceptingInput(true);
    QTest::keyClicks(field, "e");
    EXPECT_STREQ(field->secret().c_str(), "abe");
}

}  // namespace
}  // namespace vorel::qt
