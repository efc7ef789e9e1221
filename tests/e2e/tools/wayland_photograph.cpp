// vorel-wayland-photograph DIR: lists the compositor's outputs (one line each: name, mode, scale,
// transform, place and logical size) and photographs each into DIR/NAME.png with the Wayland
// front end's own screen copy, for comparison with grim's.
#include <QImage>
#include <cstdio>
#include <string>

#include "wayland/photograph.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vorel-wayland-photograph DIR\n");
        return 2;
    }
    std::string error;
    auto connection = vorel::wayland::Connection::open(nullptr, error);
    if (!connection) {
        std::fprintf(stderr, "vorel-wayland-photograph: %s\n", error.c_str());
        return 1;
    }
    const auto outputs = connection->outputs();
    const auto photographs = vorel::wayland::photographOutputs(*connection, outputs);
    int status = 0;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& output = *outputs[i];
        std::printf("%s mode %dx%d scale %d transform %d at %d,%d logical %dx%d\n",
                    output.label().c_str(), output.modeWidth, output.modeHeight, output.scale,
                    output.transform, output.x, output.y, output.logicalWidth,
                    output.logicalHeight);
        const auto& photograph = photographs[i];
        if (!photograph.picture) {
            std::fprintf(stderr, "%s: %s\n", output.label().c_str(), photograph.error.c_str());
            status = 1;
            continue;
        }
        const std::string path = std::string(argv[1]) + "/" + output.label() + ".png";
        const auto& picture = *photograph.picture;
        // The top byte may be the compositor's alpha: the picture is opaque whatever it says.
        const QImage image(picture.data(), picture.width(), picture.height(), picture.strideBytes(),
                           QImage::Format_RGB32);
        if (!image.save(QString::fromStdString(path))) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            status = 1;
        }
    }
    return status;
}
