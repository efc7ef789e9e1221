# End-to-end tests of the display program for XScreenSaver: each script starts and stops its own
# Xvfb on its own display (:180 to :196 belong to these tests), so they may run in parallel; the
# two-monitor case nests a second server in its first.
if(NOT TARGET vorel-screensaver-hack)
  return()
endif()
set(VOREL_HACK_ENV VOREL_HACK=$<TARGET_FILE:vorel-screensaver-hack>
  VOREL_HACK_XML=${PROJECT_SOURCE_DIR}/packaging/xscreensaver/vorel-screensaver-hack.xml)
foreach(case
    "framework_whole_screen 180"
    "framework_disc_modes 181"
    "framework_resize 182"
    "window_id_and_root 183"
    "bad_input 184"
    "option_file 185"
    "no_shared_memory 186"
    "screenshot_property 189"
    "framework_desktop_private 190"
    "framework_preview 191"
    "resize_storm 192"
    "signal_during_helper 193"
    "other_depth_window 194"
    "memory_limit 195"
    "framework_cycling 196"
    )
  string(REPLACE " " ";" case "${case}")
  list(GET case 0 name)
  list(GET case 1 display)
  # The cases under XScreenSaver itself also carry the label "framework": what they add to the
  # others is the framework's side, which the sanitizer build leaves out (see CMakePresets.json).
  set(labels)
  if(name MATCHES "^framework_")
    set(labels framework)
  endif()
  set(cost)
  if(labels)
    set(cost COST 40)
  endif()
  vorel_e2e_test(hack ${name} ${display} ${name}.sh TIMEOUT 180 SKIP_RETURN_CODE 77
    LABELS ${labels} ${cost} ENVIRONMENT ${VOREL_HACK_ENV})
endforeach()
vorel_e2e_test(hack framework_two_monitors 187 framework_two_monitors.sh ARGS 188 TIMEOUT 180
  SKIP_RETURN_CODE 77 RESOURCE_LOCK xdisplay188 LABELS framework COST 40 ENVIRONMENT ${VOREL_HACK_ENV})
