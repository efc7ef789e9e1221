# End-to-end tests of the settings run under Xvfb: displays :100 to :109 belong to these scripts.
function(vorel_dialogs_e2e name display script)
  add_test(NAME e2e_dialogs_${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/dialogs/${script} ${display})
  set_tests_properties(e2e_dialogs_${name} PROPERTIES
    LABELS e2e
    TIMEOUT 120
    ENVIRONMENT "VOREL_SAVER=$<TARGET_FILE:vorel-screensaver>;VOREL_E2E_LIB=${CMAKE_CURRENT_LIST_DIR}/lib.sh;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endfunction()

vorel_dialogs_e2e(esc_writes_defaults 100 esc_writes_defaults.sh)
vorel_dialogs_e2e(enter_stores_speed 101 enter_stores_speed.sh)
vorel_dialogs_e2e(help_window 102 help_window.sh)
