#include "settings/form_layout.h"

#include <algorithm>

namespace vorel {

const ControlPlace* findControl(std::span<const ControlPlace> table, std::string_view name) {
    for (const ControlPlace& control : table)
        if (name == control.name) return &control;
    return nullptr;
}

const char* accessKeyTarget(std::string_view labelName) {
    const ControlPlace* label = findControl(kSettingsControls, labelName);
    if (!label || label->kind != ControlKind::Label) return nullptr;
    const auto& order = kSettingsTabOrder;
    const auto at = std::find_if(order.begin(), order.end(),
                                 [&](const char* name) { return labelName == name; });
    if (at == order.end()) return nullptr;
    const std::size_t start = std::size_t(at - order.begin());
    for (std::size_t step = 1; step < order.size(); ++step) {
        const char* candidate = order[(start + step) % order.size()];
        const ControlPlace* control = findControl(kSettingsControls, candidate);
        if (control && control->kind != ControlKind::Label) return candidate;
    }
    return nullptr;
}

const ControlPlace* controlWithAccessKey(char32_t letter) {
    const auto lower = [](char32_t c) { return (c >= U'A' && c <= U'Z') ? c - U'A' + U'a' : c; };
    for (const ControlPlace& control : kSettingsControls) {
        const std::string_view caption = control.caption;
        const std::size_t amp = caption.find('&');
        if (control.kind != ControlKind::Label && control.kind != ControlKind::Button) continue;
        if (amp == std::string_view::npos || amp + 1 >= caption.size()) continue;
        if (lower(char32_t(static_cast<unsigned char>(caption[amp + 1]))) == lower(letter))
            return &control;
    }
    return nullptr;
}

}  // namespace vorel
