#pragma once
// Pixels of an X drawable to and from memory of 32-bit pixels 0x00RRGGBB through the core
// protocol, whatever the server's visual and byte order: the photograph when shared memory cannot
// take it, and the work image on a server without MIT-SHM.
#include <xcb/xcb.h>

#include <cstdint>

#include "engine/pixel_surface.h"

namespace vorel::x11 {

// The visual of that id on any of the server's screens; null when there is none.
const xcb_visualtype_t* findVisual(const xcb_setup_t* setup, xcb_visualid_t id);
// Bits a pixel of that depth takes in an image; 0 for a depth the server has no format for.
int bitsPerPixel(const xcb_setup_t* setup, std::uint8_t depth);
// The server keeps pixels of this visual and depth as the core does (32 bits, 0x00RRGGBB,
// lowest byte first): they move between its memory and ours as they are.
bool nativeFormat(const xcb_setup_t* setup, const xcb_visualtype_t* visual, std::uint8_t depth);

// Reads the rectangle of the drawable at (x, y) of into's size into into, converting from the
// visual's channels; bands of rows keep each reply near a megabyte. False when the server refuses
// a band (the drawable is gone, the rectangle leaves it) or its format is not one of 16, 24 or 32
// bits a pixel; into is then partly written.
bool readPixels(xcb_connection_t* c, xcb_drawable_t drawable, const xcb_visualtype_t& visual,
                std::uint8_t depth, int x, int y, PixelSurface into);

// Puts the rectangle area of from onto the drawable at the same place, in requests the server
// takes. Only for a native format (see nativeFormat); the requests are not checked.
void putPixels(xcb_connection_t* c, xcb_drawable_t drawable, xcb_gcontext_t gc, std::uint8_t depth,
               PixelSurface from, Rect area);

}  // namespace vorel::x11
