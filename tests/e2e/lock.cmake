# End-to-end tests of password protection and of attacks on the lock (displays :110 to :129
# belong to them). Each case
# runs the real program under pam_wrapper on its own Xvfb; see lock/lock_e2e.sh.
include(${CMAKE_CURRENT_LIST_DIR}/lock/fixtures.cmake)
if(VOREL_LOCK_TESTS AND TARGET vorel-screensaver)
  set(vorel_lock_e2e_cases
    off_no_value 110 off_false 111 missing_schema 112 wrong_then_right 113
    esc_and_timeout 114 grab_busy 115 change_password 116 password_never_printed 117
    setting_changed 120 mandatory_setting 121 picture_killed 122 guard_signals 123
    cover_attacked 124 synthetic_keys 125 break_grab 126 account_refused 127 pam_hangs 128
    two_screens_and_randr 129 picture_program_missing 119)
  while(vorel_lock_e2e_cases)
    list(POP_FRONT vorel_lock_e2e_cases name display)
    add_test(NAME e2e_lock_${name}
      COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/lock/lock_e2e.sh ${name} ${display})
    set_tests_properties(e2e_lock_${name} PROPERTIES
      LABELS "e2e;lock"
      RESOURCE_LOCK pam_wrapper
      TIMEOUT 120
      ENVIRONMENT "VOREL_SAVER=$<TARGET_FILE:vorel-screensaver>;VOREL_TOOLS=${CMAKE_BINARY_DIR}/tools;VOREL_E2E_LIB=${CMAKE_CURRENT_LIST_DIR}/lib.sh;VOREL_LOCK_FIXTURES=${VOREL_LOCK_FIXTURES};VOREL_PAM_PRELOAD=${VOREL_PAM_PRELOAD};LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")
  endwhile()
endif()
