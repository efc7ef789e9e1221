# End-to-end tests of the Windows build (build/windows/Vorel_Screensaver.scr) under Wine, each in
# its own Xvfb (displays :120 to :131; :120 to :129 are shared with the lock's cases, and the
# display's resource lock keeps them apart; the scaled and the two-monitor displays :160 to :162).
# Skipped when there is no Windows build. They share one Wine prefix, so they take turns (those
# that change Wine's registry copy it into one of their own, from the shared one, in their turn);
# the sanitizer build does not run them a second time.
if(NOT CMAKE_CXX_FLAGS MATCHES "fsanitize")
  set(VOREL_WINDOWS_BUILD ${CMAKE_SOURCE_DIR}/build/windows CACHE PATH
    "Build folder of the Windows program that the Wine end-to-end tests run")
  set(wine_environment VOREL_SCR=${VOREL_WINDOWS_BUILD}/Vorel_Screensaver.scr
    VOREL_WIN_FIXTURES=${VOREL_WINDOWS_BUILD}/fixtures
    VOREL_WINE_SH=${CMAKE_SOURCE_DIR}/scripts/wine.sh
    # Screenshots worth a look after the run.
    VOREL_E2E_SHOTS=${CMAKE_BINARY_DIR}/e2e-shots)
  # The Wine cases take turns on the prefix: as a chain of about two minutes they go first.
  set(wine_options LABELS wine TIMEOUT 300 SKIP_RETURN_CODE 77 RESOURCE_LOCK wineprefix COST 100
    ENVIRONMENT ${wine_environment})
  vorel_e2e_test(wine saver_whole_screen 120 saver_whole_screen.sh ${wine_options})
  vorel_e2e_test(wine saver_mouse 121 saver_mouse.sh ${wine_options})
  vorel_e2e_test(wine switches 122 switches.sh ${wine_options})
  vorel_e2e_test(wine password 123 password.sh ${wine_options})
  vorel_e2e_test(wine settings_dialog 124 settings_dialog.sh ${wine_options})
  vorel_e2e_test(wine win32_tests 130 win32_tests.sh ${wine_options})
  vorel_e2e_test(wine password_change 131 password_change.sh ${wine_options})
  vorel_e2e_test(wine saver_dpi 160 saver_dpi.sh ${wine_options})
  # Xvfb :161 holding an Xephyr :162 with two monitors.
  vorel_e2e_test(wine saver_monitors 161 saver_monitors.sh ARGS 162 LABELS wine TIMEOUT 300
    SKIP_RETURN_CODE 77 RESOURCE_LOCK wineprefix xdisplay162 COST 100 ENVIRONMENT ${wine_environment})
endif()
