# End-to-end tests of the Linux saver: each script starts and stops its own Xvfb on its own
# display (:87 to :99, :103 and :104 belong to these tests), so they may run in parallel.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/tools ${CMAKE_BINARY_DIR}/tests/e2e-tools)

vorel_e2e_test(saver whole_screen 90 whole_screen.sh TIMEOUT 180)
vorel_e2e_test(saver disc_modes 91 disc_modes.sh TIMEOUT 180)
vorel_e2e_test(saver key_ends 92 key_ends.sh TIMEOUT 180)
vorel_e2e_test(saver mouse_moves 93 mouse_moves.sh TIMEOUT 180)
vorel_e2e_test(saver interval_zero 94 interval_zero.sh TIMEOUT 180)
vorel_e2e_test(saver switches_end_at_once 95 switches.sh TIMEOUT 180)
vorel_e2e_test(saver grab_busy 96 grab_busy.sh TIMEOUT 180)
vorel_e2e_test(saver display_3840x2160 97 large_display.sh ARGS 3840x2160 TIMEOUT 180)
vorel_e2e_test(saver display_2560x1440 98 large_display.sh ARGS 2560x1440 TIMEOUT 180)
vorel_e2e_test(saver reraise 99 reraise.sh TIMEOUT 180)
vorel_e2e_test(saver second_instance 89 second_instance.sh TIMEOUT 180)
vorel_e2e_test(saver xautolock 88 xautolock.sh TIMEOUT 180 SKIP_RETURN_CODE 77)
vorel_e2e_test(saver ends_every_time 87 ends_every_time.sh TIMEOUT 180)
vorel_e2e_test(saver presents_every_tick 103 presents_every_tick.sh TIMEOUT 180)
vorel_e2e_test(saver exposed 104 exposed.sh TIMEOUT 180)
