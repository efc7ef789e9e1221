// vorel-pixel-check: compares a screenshot with the desktop picture it was taken of, using the
// core's own colour rule, and says how many pixels break the expectation.
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/aging_image.h"

namespace {

int usage() {
    std::fprintf(
        stderr,
        "usage: vorel-pixel-check DESKTOP SHOT DEVIATION\n"
        "         every pixel of SHOT must be the pixel of DESKTOP aged by DEVIATION percent\n"
        "         (negative darkens, 0 means unchanged)\n"
        "       vorel-pixel-check --within darken|lighten|both MAXDEV DESKTOP SHOT\n"
        "                         [--unchanged X Y WIDTH HEIGHT]\n"
        "         every channel must lie between the original and the original aged by\n"
        "         MAXDEV in the allowed direction(s), at least one pixel must have changed,\n"
        "         and the optional rectangle must be exactly the original\n"
        "Prints the number of mismatches and the first few; exit status 0 only when there are\n"
        "none, 1 when there are, 2 on bad arguments or unreadable pictures.\n");
    return 2;
}

bool number(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0';
}

bool load(const char* path, QImage& image) {
    image = QImage(QString::fromLocal8Bit(path));
    if (image.isNull()) {
        std::fprintf(stderr, "vorel-pixel-check: cannot read %s\n", path);
        return false;
    }
    image = image.convertToFormat(QImage::Format_RGB32);
    return true;
}

struct Report {
    long long mismatches = 0;
    long long changed = 0;
    int shown = 0;

    void mismatch(int x, int y, QRgb was, QRgb is, const std::string& expected) {
        ++mismatches;
        if (shown++ < 10)
            std::printf("  (%d, %d): desktop %d,%d,%d shot %d,%d,%d expected %s\n", x, y, qRed(was),
                        qGreen(was), qBlue(was), qRed(is), qGreen(is), qBlue(is), expected.c_str());
    }
};

std::string rgbText(int r, int g, int b) {
    return std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    bool within = false;
    int direction = 0;  // -1 darken, +1 lighten, 0 both
    double deviation = 0;
    const char* desktopPath = nullptr;
    const char* shotPath = nullptr;
    bool haveStill = false;
    double still[4] = {};

    if (argc >= 2 && std::strcmp(argv[1], "--within") == 0) {
        if (argc != 6 && argc != 11) return usage();
        within = true;
        if (std::strcmp(argv[2], "darken") == 0)
            direction = -1;
        else if (std::strcmp(argv[2], "lighten") == 0)
            direction = 1;
        else if (std::strcmp(argv[2], "both") != 0)
            return usage();
        if (!number(argv[3], deviation) || deviation < 0) return usage();
        desktopPath = argv[4];
        shotPath = argv[5];
        if (argc == 11) {
            if (std::strcmp(argv[6], "--unchanged") != 0) return usage();
            for (int i = 0; i < 4; ++i)
                if (!number(argv[7 + i], still[i])) return usage();
            haveStill = true;
        }
    } else {
        if (argc != 4 || !number(argv[3], deviation)) return usage();
        desktopPath = argv[1];
        shotPath = argv[2];
    }

    QImage desktop, shot;
    if (!load(desktopPath, desktop) || !load(shotPath, shot)) return 2;
    if (desktop.size() != shot.size()) {
        std::printf("size differs: desktop %dx%d, shot %dx%d\n", desktop.width(), desktop.height(),
                    shot.width(), shot.height());
        return 1;
    }

    const float dev = static_cast<float>(deviation);
    const QRect stillRect(static_cast<int>(still[0]), static_cast<int>(still[1]),
                          static_cast<int>(still[2]), static_cast<int>(still[3]));
    Report report;
    for (int y = 0; y < desktop.height(); ++y) {
        const auto* was = reinterpret_cast<const QRgb*>(desktop.constScanLine(y));
        const auto* is = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
        for (int x = 0; x < desktop.width(); ++x) {
            const int o[3] = {qRed(was[x]), qGreen(was[x]), qBlue(was[x])};
            const int s[3] = {qRed(is[x]), qGreen(is[x]), qBlue(is[x])};
            if ((was[x] & 0xFFFFFF) != (is[x] & 0xFFFFFF)) ++report.changed;
            if (!within) {
                const int e[3] = {vorel::agedChannel(o[0], dev), vorel::agedChannel(o[1], dev),
                                  vorel::agedChannel(o[2], dev)};
                if (e[0] != s[0] || e[1] != s[1] || e[2] != s[2])
                    report.mismatch(x, y, was[x], is[x], rgbText(e[0], e[1], e[2]));
                continue;
            }
            if (haveStill && stillRect.contains(x, y)) {
                if (o[0] != s[0] || o[1] != s[1] || o[2] != s[2])
                    report.mismatch(x, y, was[x], is[x], "unchanged");
                continue;
            }
            bool fine = true;
            int low[3], high[3];
            for (int c = 0; c < 3; ++c) {
                low[c] = direction > 0 ? o[c] : vorel::agedChannel(o[c], -dev);
                high[c] = direction < 0 ? o[c] : vorel::agedChannel(o[c], dev);
                fine = fine && s[c] >= low[c] && s[c] <= high[c];
            }
            if (!fine)
                report.mismatch(
                    x, y, was[x], is[x],
                    rgbText(low[0], low[1], low[2]) + ".." + rgbText(high[0], high[1], high[2]));
        }
    }
    std::printf("pixels: %lld, changed: %lld, mismatches: %lld\n",
                static_cast<long long>(desktop.width()) * desktop.height(), report.changed,
                report.mismatches);
    if (within && report.changed == 0) {
        std::printf("nothing changed: the check would prove nothing\n");
        return 1;
    }
    return report.mismatches == 0 ? 0 : 1;
}
