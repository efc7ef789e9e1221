# End-to-end tests of the Windows build (build/windows/Vorel_Screensaver.scr) under Wine, each in
# its own Xvfb (displays :120 to :131). Skipped when there is no Windows build. They share one
# Wine prefix, so they take turns; the sanitizer build does not run them a second time.
if(NOT CMAKE_CXX_FLAGS MATCHES "fsanitize")
  set(VOREL_WINDOWS_BUILD ${CMAKE_SOURCE_DIR}/build/windows CACHE PATH
    "Build folder of the Windows program that the Wine end-to-end tests run")
  function(vorel_wine_e2e name display script)
    add_test(NAME e2e_wine_${name}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wine/${script} ${display})
    set_tests_properties(e2e_wine_${name} PROPERTIES
      LABELS "e2e;wine"
      TIMEOUT 300
      SKIP_RETURN_CODE 77
      RESOURCE_LOCK wineprefix
      ENVIRONMENT "VOREL_SCR=${VOREL_WINDOWS_BUILD}/Vorel_Screensaver.scr;VOREL_WIN_FIXTURES=${VOREL_WINDOWS_BUILD}/fixtures;VOREL_TOOLS=${CMAKE_BINARY_DIR}/tools;VOREL_E2E_LIB=${CMAKE_CURRENT_LIST_DIR}/lib.sh;VOREL_WINE_SH=${CMAKE_SOURCE_DIR}/scripts/wine.sh")
  endfunction()

  vorel_wine_e2e(saver_whole_screen 120 saver_whole_screen.sh)
  vorel_wine_e2e(saver_mouse 121 saver_mouse.sh)
  vorel_wine_e2e(switches 122 switches.sh)
  vorel_wine_e2e(password 123 password.sh)
  vorel_wine_e2e(settings_dialog 124 settings_dialog.sh)
  vorel_wine_e2e(win32_tests 130 win32_tests.sh)
  vorel_wine_e2e(password_change 131 password_change.sh)
endif()
