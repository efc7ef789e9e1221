// The saver window's wiring on the offscreen platform: what it paints, which input ends it, and
// how it behaves while the password is being asked for.
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <utility>

#include "engine/aging_image.h"
#include "qt/saver/frm_screen.h"

using vorel::Settings;
using vorel::qt::frmScreen;

namespace {

// The front end's password protection: counts the requests and answers when the test says so,
// as the real prompt answers later, from the event loop.
class FakeLock final : public vorel::qt::PasswordLock {
  public:
    bool protectedRun = false;
    int asked = 0;
    bool isPasswordProtected() const override { return protectedRun; }
    void askPassword(std::function<void(bool)> answered) override {
        ++asked;
        pending_ = std::move(answered);
    }
    void answer(bool accepted) {
        QVERIFY2(pending_, "nothing was asked");
        std::exchange(pending_, nullptr)(accepted);
    }

  private:
    std::function<void(bool)> pending_;
};

// Deterministic stand-in for the clock-seeded generator.
class SteppingRandom final : public vorel::Randomness {
  public:
    void reseed() override {}
    float uniform() override {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<float>((state_ >> 8) & 0xFFFF) / 65536.0f;
    }

  private:
    std::uint32_t state_ = 7;
};

QImage photograph(int width = 96, int height = 64) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb((x * 255) / width, (y * 255) / height, (x * y) % 256));
    return picture;
}

Settings settings(int mode, float speed, float maxDev, int interval) {
    Settings s;
    s.mode = static_cast<std::int16_t>(mode);
    s.speed = speed;
    s.maxDevPerc = maxDev;
    s.refreshInterval = static_cast<std::int16_t>(interval);
    return s;
}

void pressKey(QWidget& w, int key = Qt::Key_A) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("a"));
    QApplication::sendEvent(&w, &press);
}

void moveMouse(QWidget& w, QPointF at) {
    QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

}  // namespace

class TestFrmScreen : public QObject {
    Q_OBJECT

  private slots:
    void coversThePhotographAndPaintsTheAgedImage();
    void passwordDecidesWhetherAKeyEnds_data();
    void passwordDecidesWhetherAKeyEnds();
    void inputDuringThePromptIsNoNewRequestAndTicksGoOn();
    void sixthMoveEndsClicksDoNot();
    void noTicksAtIntervalZeroOrBelow_data();
    void noTicksAtIntervalZeroOrBelow();
    void onlyTheUnloadCloses();
};

void TestFrmScreen::coversThePhotographAndPaintsTheAgedImage() {
    const QImage original = photograph();
    const Settings s = settings(vorel::kDarkenScreen, 10, 20, 5);
    FakeLock lock;
    SteppingRandom random;
    frmScreen screen(original, s, lock, random);
    QCOMPARE(screen.geometry(), QRect(0, 0, original.width(), original.height()));
    QVERIFY(screen.isTicking());
    screen.show();

    // Two ticks reach the maximum; after that every pixel is its aged original.
    auto aged = [&](int x, int y) {
        const QRgb o = original.pixel(x, y);
        return qRgb(vorel::agedChannel(qRed(o), -20), vorel::agedChannel(qGreen(o), -20),
                    vorel::agedChannel(qBlue(o), -20));
    };
    QTRY_VERIFY((screen.workImage().pixel(50, 30) & 0xFFFFFF) == (aged(50, 30) & 0xFFFFFF));
    QTest::qWait(50);  // let the paint of the last tick through

    const QImage shown = screen.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), original.size());
    int wrong = 0;
    for (int y = 0; y < original.height(); ++y)
        for (int x = 0; x < original.width(); ++x)
            if ((shown.pixel(x, y) & 0xFFFFFF) != (aged(x, y) & 0xFFFFFF)) ++wrong;
    QCOMPARE(wrong, 0);
}

// Tab and Shift+Tab too: they are keys to the saver, not a move of the focus. On Linux only a
// protected run's keys reach this window: the guard ends an unprotected run on a key itself.
void TestFrmScreen::passwordDecidesWhetherAKeyEnds_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("A, refused") << int(Qt::Key_A) << false;
    QTest::newRow("A, accepted") << int(Qt::Key_A) << true;
    QTest::newRow("Shift, accepted") << int(Qt::Key_Shift) << true;
    QTest::newRow("Tab, refused") << int(Qt::Key_Tab) << false;
    QTest::newRow("Shift+Tab, accepted") << int(Qt::Key_Backtab) << true;
}

void TestFrmScreen::passwordDecidesWhetherAKeyEnds() {
    QFETCH(int, key);
    QFETCH(bool, accepted);
    const Settings s = settings(0, 1, 20, 1000);
    FakeLock lock;
    lock.protectedRun = true;
    SteppingRandom random;
    frmScreen screen(photograph(), s, lock, random);
    // Something in the window that could take the focus, as the prompt's field can.
    QWidget focusable(&screen);
    focusable.setFocusPolicy(Qt::StrongFocus);
    QSignalSpy finished(&screen, &frmScreen::finished);
    screen.show();
    screen.setFocus();
    pressKey(screen, key);
    // The key handler has returned without an answer: nothing has ended yet.
    QCOMPARE(lock.asked, 1);
    QCOMPARE(finished.count(), 0);
    QVERIFY(screen.run().isAskingPassword());
    QVERIFY(screen.focusWidget() != &focusable);
    pressKey(screen, key);
    QCOMPARE(lock.asked, 1);
    lock.answer(accepted);
    QCOMPARE(finished.count(), accepted ? 1 : 0);
    QCOMPARE(screen.isTicking(), !accepted);
    QCOMPARE(screen.run().isAskingPassword(), false);
    QCOMPARE(screen.run().hasEnded(), accepted);
}

// Keys and moves meant for the saver window while the prompt is up neither ask again nor count
// towards the sixth move, while the picture goes on aging under it.
void TestFrmScreen::inputDuringThePromptIsNoNewRequestAndTicksGoOn() {
    const Settings s = settings(vorel::kDarkenScreen, 1, 50, 10);
    FakeLock lock;
    lock.protectedRun = true;
    SteppingRandom random;
    frmScreen screen(photograph(), s, lock, random);
    QSignalSpy finished(&screen, &frmScreen::finished);
    screen.show();
    moveMouse(screen, QPointF(5, 5));  // the reference
    pressKey(screen);
    QCOMPARE(lock.asked, 1);
    const QImage before = screen.workImage().copy();
    QTRY_VERIFY_WITH_TIMEOUT(screen.workImage() != before, 5000);
    pressKey(screen);
    for (int i = 0; i < 8; ++i) moveMouse(screen, QPointF(10 + i, 10));
    QCOMPARE(lock.asked, 1);
    QCOMPARE(screen.run().moveCount(), 0);
    lock.answer(false);
    QCOMPARE(finished.count(), 0);
    QVERIFY(screen.isTicking());
    // Five counted moves after the refusal ask nothing: none of those under the prompt counted.
    for (int i = 0; i < 5; ++i) moveMouse(screen, QPointF(30 + i, 20));
    QCOMPARE(lock.asked, 1);
    moveMouse(screen, QPointF(40, 20));
    QCOMPARE(lock.asked, 2);
}

void TestFrmScreen::sixthMoveEndsClicksDoNot() {
    const Settings s = settings(0, 1, 20, 1000);
    FakeLock lock;
    SteppingRandom random;
    frmScreen screen(photograph(), s, lock, random);
    QSignalSpy finished(&screen, &frmScreen::finished);
    screen.show();

    moveMouse(screen, QPointF(40, 30));  // the first position seen
    QTest::mouseClick(&screen, Qt::LeftButton, Qt::NoModifier, QPoint(40, 30));
    QTest::mouseClick(&screen, Qt::RightButton, Qt::NoModifier, QPoint(40, 30));
    for (int i = 1; i <= 5; ++i) {
        moveMouse(screen, QPointF(40 + i, 30));
        QCOMPARE(finished.count(), 0);
    }
    moveMouse(screen, QPointF(40, 31));
    QCOMPARE(finished.count(), 1);
}

void TestFrmScreen::noTicksAtIntervalZeroOrBelow_data() {
    QTest::addColumn<int>("interval");
    QTest::newRow("zero") << 0;
    QTest::newRow("negative") << -20;
    QTest::newRow("positive, for contrast") << 5;
}

void TestFrmScreen::noTicksAtIntervalZeroOrBelow() {
    QFETCH(int, interval);
    const Settings s = settings(vorel::kLightenScreen, 50, 100, interval);
    const QImage original = photograph();
    FakeLock lock;
    SteppingRandom random;
    frmScreen screen(original, s, lock, random);
    screen.show();
    QTest::qWait(150);
    QCOMPARE(screen.isTicking(), interval > 0);
    QCOMPARE(screen.workImage().convertToFormat(QImage::Format_RGB888) ==
                 original.convertToFormat(QImage::Format_RGB888),
             interval <= 0);
}

void TestFrmScreen::onlyTheUnloadCloses() {
    const Settings s = settings(0, 1, 20, 1000);
    FakeLock lock;
    lock.protectedRun = true;
    SteppingRandom random;
    frmScreen screen(photograph(), s, lock, random);
    screen.show();
    QVERIFY(!screen.close());
    QVERIFY(screen.isVisible());
    pressKey(screen);
    QVERIFY2(!screen.close(), "closed while the password was being asked for");
    lock.answer(true);
    QVERIFY(screen.close());
}

QTEST_MAIN(TestFrmScreen)
#include "tst_frm_screen.moc"
