// vorel-sample-desktop: draws a made-up desktop (sky, hills, icons, two windows, a task bar) of
// any size, for the end-to-end tests and the demo. Bright, dark and saturated areas side by side
// make every mode's aging easy to see.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: vorel-sample-desktop WIDTH HEIGHT OUTPUT.png\n"
                 "Draws a sample desktop picture of WIDTH x HEIGHT pixels into OUTPUT.png.\n");
    return 2;
}

void drawWindow(QPainter& p, const QRectF& frame, const QString& title, const QColor& accent,
                double unit) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawRoundedRect(frame.translated(unit * 0.6, unit * 0.8), unit, unit);
    p.setBrush(QColor(246, 244, 238));
    p.drawRoundedRect(frame, unit, unit);
    const QRectF bar(frame.left(), frame.top(), frame.width(), unit * 3);
    QPainterPath barPath;
    barPath.addRoundedRect(bar, unit, unit);
    p.setBrush(accent);
    p.drawPath(barPath);
    p.drawRect(QRectF(bar.left(), bar.bottom() - unit, bar.width(), unit));
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(static_cast<int>(unit * 1.6));
    font.setBold(true);
    p.setFont(font);
    p.drawText(bar.adjusted(unit, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    const QColor buttons[] = {QColor(236, 95, 86), QColor(245, 190, 60), QColor(90, 200, 90)};
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(buttons[i]);
        p.drawEllipse(QPointF(bar.right() - unit * (2 + 2.2 * i), bar.center().y()), unit * 0.7,
                      unit * 0.7);
    }
    // Lines of "text" and a small chart, so the window has fine detail and flat areas.
    font.setBold(false);
    font.setPixelSize(static_cast<int>(unit * 1.3));
    p.setFont(font);
    p.setPen(QColor(40, 44, 52));
    const char* lines[] = {"Quarterly report, draft 3", "Revenue grew in every region.",
                           "Costs stayed flat; see the chart.", "Next steps: review on Monday."};
    double y = bar.bottom() + unit * 2.2;
    for (const char* line : lines) {
        if (y > frame.bottom() - unit * 8) break;
        p.drawText(QPointF(frame.left() + unit * 1.5, y), QString::fromLatin1(line));
        y += unit * 2;
    }
    const double chartBottom = frame.bottom() - unit * 1.5;
    const double barWidth = frame.width() / 14;
    const int heights[] = {3, 5, 4, 7, 6, 8, 9};
    for (int i = 0; i < 7; ++i) {
        p.setBrush(QColor::fromHsv((i * 40 + 200) % 360, 170, 220));
        const double h = heights[i] * unit * 0.7;
        p.drawRect(
            QRectF(frame.left() + unit * 1.5 + i * barWidth * 1.5, chartBottom - h, barWidth, h));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return usage();
    const int width = std::atoi(argv[1]);
    const int height = std::atoi(argv[2]);
    if (width < 16 || height < 16 || width > 16384 || height > 16384) return usage();
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);

    QImage picture(width, height, QImage::Format_RGB32);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const double unit = std::max(6.0, height / 90.0);

    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(18, 40, 92));
    sky.setColorAt(0.55, QColor(70, 140, 200));
    sky.setColorAt(1.0, QColor(240, 190, 130));
    p.fillRect(picture.rect(), sky);

    QRadialGradient sun(width * 0.78, height * 0.28, height * 0.12);
    sun.setColorAt(0.0, QColor(255, 250, 225));
    sun.setColorAt(0.6, QColor(255, 215, 120));
    sun.setColorAt(1.0, QColor(255, 215, 120, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(sun);
    p.drawEllipse(QPointF(width * 0.78, height * 0.28), height * 0.12, height * 0.12);

    const QColor hills[] = {QColor(48, 110, 72), QColor(30, 80, 50), QColor(20, 52, 36)};
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        const double base = height * (0.62 + 0.1 * layer);
        hill.moveTo(0, height);
        hill.lineTo(0, base);
        for (int i = 0; i <= 8; ++i) {
            const double x = width * i / 8.0;
            const double lift = ((i + layer) % 3 == 0 ? 0.09 : 0.03) * height;
            hill.quadTo(x - width / 16.0, base - lift, x, base);
        }
        hill.lineTo(width, height);
        hill.closeSubpath();
        p.setBrush(hills[layer]);
        p.drawPath(hill);
    }

    // Desktop icons down the left edge.
    QFont font = p.font();
    font.setPixelSize(static_cast<int>(unit * 1.2));
    p.setFont(font);
    const char* names[] = {"Home", "Pictures", "Music", "Trash"};
    for (int i = 0; i < 4; ++i) {
        const QRectF icon(unit * 2, unit * (3 + i * 8), unit * 4.5, unit * 4.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromHsv(i * 70 + 20, 150, 235));
        p.drawRoundedRect(icon, unit, unit);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, icon.bottom() + unit * 0.3, unit * 8.5, unit * 2), Qt::AlignHCenter,
                   QString::fromLatin1(names[i]));
    }

    drawWindow(p, QRectF(width * 0.16, height * 0.12, width * 0.42, height * 0.5),
               QStringLiteral("Report.txt - Editor"), QColor(52, 101, 164), unit);
    drawWindow(p, QRectF(width * 0.48, height * 0.42, width * 0.36, height * 0.4),
               QStringLiteral("Notes"), QColor(160, 60, 110), unit);

    // Task bar with a start button and a clock.
    const QRectF taskBar(0, height - unit * 3.5, width, unit * 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(28, 30, 36));
    p.drawRect(taskBar);
    p.setBrush(QColor(60, 160, 90));
    p.drawRoundedRect(QRectF(unit * 0.5, taskBar.top() + unit * 0.5, unit * 7, unit * 2.5),
                      unit * 0.5, unit * 0.5);
    p.setPen(Qt::white);
    font.setBold(true);
    p.setFont(font);
    p.drawText(QRectF(unit * 0.5, taskBar.top() + unit * 0.5, unit * 7, unit * 2.5),
               Qt::AlignCenter, QStringLiteral("Start"));
    p.drawText(taskBar.adjusted(0, 0, -unit, 0), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("12:34"));
    p.end();

    if (!picture.save(QString::fromLocal8Bit(argv[3]), "PNG")) {
        std::fprintf(stderr, "vorel-sample-desktop: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
