#pragma once
// The help window's texts, links and layout, shared by both front ends.
#include <array>
#include <string>

#include "settings/form_layout.h"

namespace vorel {

// The system the help text speaks to: the licence, installing, uninstalling and starting differ,
// the rest is the same text.
enum class HelpSystem { Windows, Linux };

std::string helpText(HelpSystem system);  // lines joined by CR LF, ended by CR LF
std::string aboutText();                  // lines joined by CR LF, ended by CR LF
std::string homepageUrl();                // a build setting
// The homepage as its link box shows it: without the scheme and a closing slash, so that it fits.
std::string homepageText();
std::string mailAddress();  // a build setting
std::string mailtoUrl();    // "mailto:" + mailAddress()

inline constexpr char kHelpCaption[] = "Vorel Screensaver Help";
inline constexpr ClientArea kHelpClientArea{5085, 3765};

// txtHelp shows helpText(), txtAbout aboutText(), txtHomepage homepageText(), txtEmail
// mailAddress(). The link boxes sit right of the about text's "Homepage:" and "E-mail:" lines.
inline constexpr std::array<ControlPlace, 5> kHelpControls = {{
    {"txtHelp", "", 0, 0, 5055, 2370, ControlKind::MultiLineText},
    {"txtAbout", "", 0, 2400, 3735, 1335, ControlKind::MultiLineText},
    {"txtHomepage", "", 960, 3240, 1095, 195, ControlKind::LinkBox},
    {"txtEmail", "", 960, 3480, 2415, 195, ControlKind::LinkBox},
    {"cmdClose", "&Close", 3840, 3360, 1215, 375, ControlKind::Button},
}};

// First to last.
inline constexpr std::array<const char*, 5> kHelpTabOrder = {
    "txtHelp", "cmdClose", "txtAbout", "txtHomepage", "txtEmail",
};

// The link colour: pure blue (0x0000FF as red, green, blue; 0xFF0000 as a GDI colour value).
inline constexpr unsigned kLinkColorRgb = 0x0000FF;

}  // namespace vorel
