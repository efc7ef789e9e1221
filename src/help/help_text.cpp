#include "help/help_text.h"

#include <initializer_list>
#include <string_view>

#ifndef VOREL_HOMEPAGE
#error "VOREL_HOMEPAGE must be set by the build"
#endif
#ifndef VOREL_EMAIL
#error "VOREL_EMAIL must be set by the build"
#endif

namespace vorel {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// Every line, the last one included, ends with CR LF: both windows show the text as it stands.
std::string joinLines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += kLineEnd;
    }
    return text;
}

}  // namespace

std::string homepageUrl() { return VOREL_HOMEPAGE; }

std::string homepageText() {
    std::string_view text = VOREL_HOMEPAGE;
    for (std::string_view scheme : {"https://", "http://"}) {
        if (text.substr(0, scheme.size()) == scheme) text.remove_prefix(scheme.size());
    }
    if (!text.empty() && text.back() == '/') text.remove_suffix(1);
    return std::string(text);
}

std::string mailAddress() { return VOREL_EMAIL; }

std::string mailtoUrl() { return "mailto:" + mailAddress(); }

constexpr char kVersion[] = "1.0.2";

std::string aboutText() {
    return joinLines({
        std::string("Vorel Screensaver version ") + kVersion,
        "Written by the Vorel Screensaver authors.",
        "Thanks to all who tested it and sent remarks.",
        "",
        "Homepage:",
        "E-mail:",
    });
}

std::string helpText(HelpSystem system) {
    const bool onLinux = system == HelpSystem::Linux;
    // On Linux the program is the Debian package under the MIT licence (its copyright file and
    // the LICENSE file say the same), started by an idle tool; the Windows text is as it was.
    const std::string licence =
        onLinux ? "This screensaver is free software under the MIT licence: you may use, copy, "
                  "change and pass it on, as long as the copyright and licence notice go with it "
                  "(see /usr/share/doc/vorel-screensaver/copyright)."
                : "This screensaver is freeware. You may use it and pass it on to others, as long "
                  "as you give it away unchanged and free of charge.";
    const std::string installing =
        onLinux ? std::string(
                      "Install the vorel-screensaver package: sudo apt install "
                      "./vorel-screensaver_") +
                      kVersion +
                      "_amd64.deb (or build it and use sudo cmake --install, as its "
                      "README says)."
                : "Put the Vorel_Screensaver.scr file in your windows directory.";
    const std::string uninstalling =
        onLinux
            ? "Remove the package: sudo apt remove vorel-screensaver. The screensaver also "
              "creates a file called Vorel_Screensaver_Config.cfg in "
              "~/.config/vorel-screensaver to store the settings. You may remove this file as "
              "well."
            : "Remove the Vorel_Screensaver.scr file from your windows directory. The "
              "screensaver also creates a file called Vorel_Screensaver_Config.cfg to store the "
              "settings. You may remove this file as well.";
    const std::string use =
        onLinux ? "When installed, let your idle tool start it, for example: xautolock -time 10 "
                  "-locker vorel-screensaver (or xss-lock -- vorel-screensaver). The settings open "
                  "with vorel-screensaver /c."
                : "When installed, choose the Vorel_Screensaver from the list of screensavers in "
                  "you screen's properties window.";
    return joinLines({
        "*** Vorel screensaver ***",
        "",
        licence,
        "It comes without any warranty: the authors are not liable for any damage or loss that "
        "results from using it. You use it at your own risk.",
        "Questions, remarks and bug reports are welcome at " + mailAddress() + ".",
        "The latest version is available at " + homepageUrl() + ".",
        "",
        "*** Installation ***",
        installing,
        "",
        "*** Uninstallation ***",
        uninstalling,
        "",
        "*** Use ***",
        use,
        "",
        "*** Things you need to know about the settings and the screensaver ***",
        "-The screensaver works best at the default values. It'll sometimes take some time before "
        "you see any result.",
        "-When you use the darken entire screen mode and lighten entire screen mode, there are "
        "made a lot of calculations, and it will take some time for the screensaver to finish "
        "when you move your mouse.",
        "",
        "*** Settings ***",
        "",
        "Mode: Choose your desired mode from this list. Here's a short description of each mode:",
        "\t-Fingerprints: Darkens the screen in certain places, so that it seems there are "
        "fingerprints on your screen.",
        "\t-Burning: Darkens the screen along the edges.",
        "\t-Darken screen: Darkens the entire screen.",
        "\t-Lighten screen: Lightens the entire screen.",
        "\t-Darken random: Darkens the screen at random places",
        "\t-Lighten random: Lightens the screen at random places",
        "\t-Darken & lighten random: Either darkens and lightens the screen at random places",
        "",
        "Maximum deviation from original: Indicates the percentage which the color may deviate "
        "from the original. For example: if you use 100%, the screen might get black or white at "
        "certain places. If you use e.g. 30%, the screen is at the most grayed somewhat.",
        "",
        "Speed: Specifies the amount of deviation that's added to the current deviation at each "
        "\"pass\" of the screen.",
        "",
        "Refresh interval: The amount of milliseconds there are between two passes.",
        "",
        "Press the default button to reset the values to the defaults.",
    });
}

}  // namespace vorel
