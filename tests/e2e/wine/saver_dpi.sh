#!/usr/bin/env bash
# A scaled display: Wine at 144 dpi (150 %), in a prefix of its own. Wine 8 takes the resolution
# from HKCU\Control Panel\Desktop LogPixels (and, where the user has none, from LogPixels under
# HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts); the user's value is set.
#
# Wine gives every program the screen's real pixels whether or not it declares itself DPI aware,
# so the saver's half of this case held before the program was; the dialogs' half did not: laid
# out at 15 twips a pixel with a font that Wine scales to 144 dpi, their labels were cut off.
#   - the window tests' DialogDpi cases at 144 dpi: the settings dialog and the help window laid
#     out at 10 twips a pixel, every label and button whole in the scaled font; WindowIcons with
#     the larger icon sizes of 144 dpi;
#   - the settings dialog of the real program, its X window at least the client area of 144 dpi,
#     kept as a screenshot (settings-144dpi.png in VOREL_E2E_SHOTS);
#   - the saver covers the whole screen in real pixels and shows the photograph unchanged, and the
#     first tick's picture is the desktop aged pixel for pixel.
source "$(dirname "$0")/common.sh"
vorel_xvfb_start "$1" 1024x768 || vorel_e2e_fail "no X server on :$1"
wine_private_prefix
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
    vorel_e2e_fail "cannot set the resolution"
wine_restart
wine_report
wine_expect_report "dpi 144" "virtual 0,0 1024x768" "monitor 0,0-1024,768 primary"

echo "the window tests at 144 dpi"
TESTS="$(dirname "$VOREL_SCR")/vorel_win32_tests.exe"
[ -f "$TESTS" ] || vorel_e2e_fail "no $TESTS beside the Windows build"
VOREL_EXPECTED_DPI=144 wine "$TESTS" --gtest_filter='DialogDpi.*:WindowIcons.*' </dev/null ||
    vorel_e2e_fail "the window tests failed at 144 dpi"

echo "the settings dialog at 144 dpi"
wine_start /c
vorel_wait_window Settings 20 || vorel_e2e_fail "the settings dialog did not appear"
read -r _ _ width height < <(wine_window_geometry Settings)
# The client area alone is 3195 x 3030 twips: 319 x 303 pixels at 144 dpi (213 x 202 at 96).
[ "${width:-0}" -ge 319 ] && [ "${height:-0}" -ge 303 ] ||
    vorel_e2e_fail "the settings dialog is ${width}x${height}, smaller than its client area at 144 dpi"
# The dialog paints after it maps: the screenshot is taken once two in a row agree.
previous=""
for _ in $(seq 1 50); do
    vorel_screenshot "$WORK/settings.png"
    now=$(md5sum <"$WORK/settings.png")
    [ "$now" = "$previous" ] && break
    previous=$now
    sleep 0.2
done
wine_keep_shot "$WORK/settings.png" settings-144dpi.png
wine_key Escape
vorel_e2e_expect_end 10

echo "the saver at 144 dpi"
vorel_e2e_show_sample 1024x768
vorel_write_settings "$SETTINGS_FILE" 2 20 20 0
wine_start /s
vorel_wait_window "$SAVER_TITLE" 20 || vorel_e2e_fail "the saver window did not appear"
read -r x y width height < <(wine_window_geometry "$SAVER_TITLE")
[ "$x $y $width $height" = "0 0 1024 768" ] ||
    vorel_e2e_fail "the saver covers $x,$y ${width}x$height, not the screen's 0,0 1024x768"
wine_expect_screen 0 10 "the still saver"
wine_key x
vorel_e2e_expect_end 10

# Speed 20 against a maximum of 20: the first tick reaches the limit, and the picture then holds.
vorel_write_settings "$SETTINGS_FILE" 2 20 20 100
wine_start /s
vorel_wait_window "$SAVER_TITLE" 20 || vorel_e2e_fail "the saver window did not appear"
wine_expect_screen -20 10 "the first tick's picture"
vorel_e2e_running || vorel_e2e_fail "the saver ended by itself"
wine_key Escape
vorel_e2e_expect_end 10
echo PASS
