# End-to-end tests of password protection and of attacks on the lock, one script a case in lock/
# (displays :110 to :159 belong to them; see lock/common.sh). Each runs the real program under
# pam_wrapper on its own Xvfb, so they may run side by side. Status 77: skipped.
include(${CMAKE_CURRENT_LIST_DIR}/lock/fixtures.cmake)
if(VOREL_LOCK_TESTS AND TARGET vorel-screensaver)
  # Case and display; each case is lock/<case>.sh.
  set(lock_cases
    off_no_value 110 off_false 111 missing_schema 112 wrong_then_right 113
    esc_and_timeout 114 grab_busy 115 change_password 116 password_never_printed 117
    picture_program_missing 119 setting_changed 120 mandatory_setting 121 picture_killed 122
    guard_signals 123 cover_attacked 124 synthetic_keys 125 break_grab 126 account_refused 127
    pam_hangs 128 two_screens_and_randr 129)
  # Keys typed as people type them: layouts, dead keys, Compose; and what --which-run tells.
  list(APPEND lock_cases two_layouts 130 layout_changed_while_locked 131 dead_keys 132
    compose_key 133 which_run 134)
  # Never a false lock: inside a Wayland session the X11 saver refuses.
  list(APPEND lock_cases wayland_session 135)
  # Attacks on the picture process: read at its start, killed to skip the fail delay, flooding
  # its pipe, dying right after it is ready.
  list(APPEND lock_cases picture_unreadable 140 fail_delay_kept 141 flooding_picture 142
    crash_after_ready 143)
  # PAM's whole conversation in the prompt, and keys that must not move its focus.
  list(APPEND lock_cases one_time_code 150 expired_password 151 shift_tab 152)
  # What a user at the prompt meets on a real desktop: hung session daemons (ibus, the session
  # and accessibility buses), too few open files, several monitors, a stack that talks a lot,
  # Caps Lock and two layouts.
  list(APPEND lock_cases hung_session_services 144 too_few_descriptors 145 prompt_on_monitors 148
    chatty_pam 149 caps_lock_and_layout 136)
  # Slow PAM stacks: a module that waits before its first question.
  list(APPEND lock_cases slow_first_question 158)
  # What idle tools wait for before the machine sleeps: --daemonize, xss-lock's descriptor.
  list(APPEND lock_cases held_for_idle_tools 137)
  while(lock_cases)
    list(POP_FRONT lock_cases name display)
    vorel_e2e_test(lock ${name} ${display} ${name}.sh LABELS lock
      SKIP_RETURN_CODE 77
      ENVIRONMENT VOREL_LOCK_FIXTURES=${VOREL_LOCK_FIXTURES} VOREL_PAM_PRELOAD=${VOREL_PAM_PRELOAD}
      VOREL_BUILD_DIR=${CMAKE_BINARY_DIR} VOREL_TEST_OTP=${VOREL_TEST_OTP})
  endwhile()
endif()
if(TEST e2e_lock_hung_session_services)
  # Two Xinerama heads: an Xephyr server (display :147) inside the case's Xvfb.
  vorel_e2e_test(lock xinerama_heads 146 xinerama_heads.sh ARGS 147 LABELS lock
    RESOURCE_LOCK xdisplay147
    ENVIRONMENT VOREL_LOCK_FIXTURES=${VOREL_LOCK_FIXTURES} VOREL_PAM_PRELOAD=${VOREL_PAM_PRELOAD})
endif()
if(TEST e2e_lock_fail_delay_kept)
  # Six guesses, each a fail delay of about 8 s apart, on a machine that may be busy.
  set_tests_properties(e2e_lock_fail_delay_kept PROPERTIES TIMEOUT 240 COST 60)
endif()
