# End-to-end tests of the Linux saver: each script starts and stops its own Xvfb on its own
# display (:87 to :99, :103 and :104 belong to these tests), so they may run in parallel.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tools ${CMAKE_BINARY_DIR}/tests/e2e-tools)

function(vorel_saver_e2e name display script)
  add_test(NAME e2e_saver_${name}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/saver/${script} ${display} ${ARGN})
  set_tests_properties(e2e_saver_${name} PROPERTIES
    LABELS e2e
    TIMEOUT 180
    ENVIRONMENT "VOREL_SAVER=$<TARGET_FILE:vorel-screensaver>;VOREL_TOOLS=${CMAKE_BINARY_DIR}/tools;VOREL_E2E_LIB=${CMAKE_CURRENT_LIST_DIR}/lib.sh;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
endfunction()

vorel_saver_e2e(whole_screen 90 whole_screen.sh)
vorel_saver_e2e(disc_modes 91 disc_modes.sh)
vorel_saver_e2e(key_ends 92 key_ends.sh)
vorel_saver_e2e(mouse_moves 93 mouse_moves.sh)
vorel_saver_e2e(interval_zero 94 interval_zero.sh)
vorel_saver_e2e(switches_end_at_once 95 switches.sh)
vorel_saver_e2e(grab_busy 96 grab_busy.sh)
vorel_saver_e2e(display_3840x2160 97 large_display.sh 3840x2160)
vorel_saver_e2e(display_2560x1440 98 large_display.sh 2560x1440)
vorel_saver_e2e(reraise 99 reraise.sh)
vorel_saver_e2e(second_instance 89 second_instance.sh)
vorel_saver_e2e(xautolock 88 xautolock.sh)
vorel_saver_e2e(ends_every_time 87 ends_every_time.sh)
vorel_saver_e2e(presents_every_tick 103 presents_every_tick.sh)
vorel_saver_e2e(exposed 104 exposed.sh)
set_tests_properties(e2e_saver_xautolock PROPERTIES SKIP_RETURN_CODE 77)
