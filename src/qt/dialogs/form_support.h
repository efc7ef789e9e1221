#pragma once
// Small helpers shared by the two dialog windows: the twips table in pixels, and the look.
#include <QFont>
#include <QRect>
#include <QSize>
#include <QString>

#include "settings/form_layout.h"

namespace vorel::qt {

inline QRect pixelRect(const ControlPlace& place) {
    return QRect(twipsToPixels(place.left), twipsToPixels(place.top), twipsToPixels(place.width),
                 twipsToPixels(place.height));
}

inline QSize pixelSize(ClientArea area) {
    return QSize(twipsToPixels(area.width), twipsToPixels(area.height));
}

// The tables were laid out for a small sans serif whose lines are 13 pixels apart; an 11-pixel
// Arial-like face keeps every caption inside its box and the link boxes on their about lines.
inline QFont formFont() {
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                      QStringLiteral("Nimbus Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(11);
    return font;
}

}  // namespace vorel::qt
