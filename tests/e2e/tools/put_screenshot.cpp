// vorel-put-screenshot: plays the framework that saved a screenshot on its window: puts a pixmap
// of the given size and depth, filled with one colour (and a rectangle of it with another), on the
// window's _SCREENSAVER_SCREENSHOT property, prints "put", and keeps the pixmap alive until it is
// killed or its server ends.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 6 && argc != 11) {
        std::fprintf(stderr,
                     "usage: vorel-put-screenshot WINDOW WIDTH HEIGHT DEPTH RRGGBB "
                     "[X Y WIDTH HEIGHT RRGGBB]\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const unsigned width = std::strtoul(argv[2], nullptr, 10);
    const unsigned height = std::strtoul(argv[3], nullptr, 10);
    const unsigned depth = std::strtoul(argv[4], nullptr, 10);
    const unsigned long colour = std::strtoul(argv[5], nullptr, 16);
    const unsigned long mask = depth >= 32 ? 0xFFFFFFFFul : (1ul << depth) - 1;
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vorel-put-screenshot: cannot open the display\n");
        return 1;
    }
    const Pixmap pixmap = XCreatePixmap(display, window, width, height, depth);
    XGCValues values;
    // In a pixmap of another depth the colour is cut to its bits: it only has to be some colour.
    values.foreground = colour & mask;
    const GC gc = XCreateGC(display, pixmap, GCForeground, &values);
    XFillRectangle(display, pixmap, gc, 0, 0, width, height);
    if (argc == 11) {
        XSetForeground(display, gc, std::strtoul(argv[10], nullptr, 16) & mask);
        XFillRectangle(display, pixmap, gc, std::atoi(argv[6]), std::atoi(argv[7]),
                       std::strtoul(argv[8], nullptr, 10), std::strtoul(argv[9], nullptr, 10));
    }
    // The property holds the id as XScreenSaver writes it: one 32-bit PIXMAP, passed as a long.
    const long id = static_cast<long>(pixmap);
    XChangeProperty(display, window, XInternAtom(display, "_SCREENSAVER_SCREENSHOT", False),
                    XA_PIXMAP, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
    XSync(display, False);
    std::printf("put\n");
    std::fflush(stdout);
    // Until it is killed, or its server goes away: Xlib ends the program when the connection is
    // lost, so a test that failed before killing it leaves nothing behind.
    for (XEvent event;;) XNextEvent(display, &event);
}
