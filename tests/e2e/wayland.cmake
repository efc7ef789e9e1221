# End-to-end cases of the Wayland front end, one script a case in wayland/, each run on Debian's
# sway 1.7 and on sway 1.8.1 (built into VOREL_SWAY18_PREFIX by the script beside the sources
# when missing). Each case has a headless sway and a runtime folder of its own; the "display"
# numbers only keep two runs of one case apart. Status 77: skipped (no sway, no root to build).
set(VOREL_SWAY18_PREFIX /opt/sway-1.8 CACHE PATH "Where sway 1.8.1 (ext-session-lock) is, or is built")
set(VOREL_SWAY18_BUILD_SCRIPT ${PROJECT_SOURCE_DIR}/../shared/wayland/build-sway-1.8.sh CACHE FILEPATH
  "The script that builds sway 1.8.1 for the tests")
include(${CMAKE_CURRENT_LIST_DIR}/lock/fixtures.cmake)
if(TARGET vorel-wayland-photograph AND TARGET vorel-screensaver-wayland AND VOREL_LOCK_TESTS)
  add_test(NAME e2e_wayland_build_sway18
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/wayland/build_sway18.sh
      ${VOREL_SWAY18_BUILD_SCRIPT} ${VOREL_SWAY18_PREFIX})
  # Built once on a fresh machine (about two minutes), before the cases that need it: first.
  set_tests_properties(e2e_wayland_build_sway18 PROPERTIES FIXTURES_SETUP sway18 TIMEOUT 1200
    LABELS "e2e;wayland" SKIP_RETURN_CODE 77 COST 300)
  set(wayland_cases photographs 300 lock_unlock 302 killed_stays_locked 304
    outputs_while_held 306 typing 311 unlocked_key_ends 313
    daemonize 315 pointer_moves 317 turned_output 319
    expired_password 321 no_screen_copy 323)
  # Another compositor than sway.
  vorel_e2e_test(wayland refuse_without_lock 310 refuse_without_lock.sh ARGS none
    LABELS wayland SKIP_RETURN_CODE 77
    ENVIRONMENT VOREL_BUILD_DIR=${CMAKE_BINARY_DIR} VOREL_LOCK_FIXTURES=${VOREL_LOCK_FIXTURES})
  while(wayland_cases)
    list(POP_FRONT wayland_cases name display)
    foreach(version 1.7 1.8)
      string(REPLACE "." "" tag ${version})
      math(EXPR number "${display} + ${tag} - 17")
      vorel_e2e_test(wayland ${name}_sway${tag} ${number} ${name}.sh ARGS ${version}
        LABELS wayland SKIP_RETURN_CODE 77
        ENVIRONMENT VOREL_SWAY18_PREFIX=${VOREL_SWAY18_PREFIX} VOREL_BUILD_DIR=${CMAKE_BINARY_DIR}
          VOREL_LOCK_FIXTURES=${VOREL_LOCK_FIXTURES} VOREL_PAM_PRELOAD=${VOREL_PAM_PRELOAD})
      if(version STREQUAL 1.8)
        set_tests_properties(e2e_wayland_${name}_sway${tag} PROPERTIES FIXTURES_REQUIRED sway18)
      endif()
    endforeach()
  endwhile()
endif()
