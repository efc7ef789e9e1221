# Fixtures of the lock tests, built once for the unit and the end-to-end tests:
#   lock-fixtures/schemas/<variant>/   compiled GSettings schemas (full, no-key, wrong-type,
#                                      relocatable) and an empty one (none)
#   lock-fixtures/pam/                 pam_wrapper service files using pam_matrix; the password
#                                      database comes from PAM_MATRIX_PASSWD
#   lock-fixtures/modules/             pam_vorel_fixture.so (pam_fixture_module.c): a second
#                                      question, a message of several lines, many messages, an
#                                      expired password; pam_wrapper_turns_{first,last}.so
#                                      (pam_wrapper_turns.c), preloaded around pam_wrapper
# VOREL_LOCK_TESTS is set when the tools are there (pam_wrapper, glib-compile-schemas).
# Included wherever the fixtures are needed: the variables are set again, the targets made once.

set(VOREL_LOCK_FIXTURES ${CMAKE_BINARY_DIR}/lock-fixtures)
find_package(pam_wrapper QUIET)
find_program(VOREL_GLIB_COMPILE_SCHEMAS glib-compile-schemas)
set(VOREL_PAM_SYSTEM_MODULES /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/security)
if(NOT pam_wrapper_FOUND OR NOT VOREL_GLIB_COMPILE_SCHEMAS
   OR NOT EXISTS ${VOREL_PAM_SYSTEM_MODULES}/pam_faildelay.so)
  message(STATUS "Lock tests skipped: they need libpam-wrapper, libpam-modules and glib-compile-schemas")
  set(VOREL_LOCK_TESTS OFF)
  return()
endif()
set(VOREL_LOCK_TESTS ON)

set(VOREL_LOCK_FIXTURE_SOURCE ${CMAKE_CURRENT_LIST_DIR})
set(VOREL_TEST_FAIL_DELAY_US 3000000)
set(VOREL_PAM_FIXTURE_MODULE ${VOREL_LOCK_FIXTURES}/modules/pam_vorel_fixture.so)
# The one-time code of vorel-otp-test, and the message of vorel-info-test ('|' breaks the line).
set(VOREL_TEST_OTP 246810)
set(VOREL_TEST_INFO "Your password expires in 3 days.|<b>Not bold</b> & not a link.|Third line.|Fourth line.")
foreach(service vorel-screensaver other vorel-delay-test vorel-chatty-test vorel-account-test
        vorel-otp-test vorel-typeahead-test vorel-info-test vorel-expired-test
        vorel-authexpired-test vorel-talkative-test vorel-slow-check-test
        vorel-slow-question-test)
  configure_file(${VOREL_LOCK_FIXTURE_SOURCE}/pam/${service}.in
                 ${VOREL_LOCK_FIXTURES}/pam/${service} @ONLY)
endforeach()

if(NOT TARGET vorel_lock_fixtures)
  set(compiled)
  foreach(variant full no-key wrong-type relocatable)
    set(dir ${VOREL_LOCK_FIXTURES}/schemas/${variant})
    set(xml ${VOREL_LOCK_FIXTURE_SOURCE}/schemas/${variant}/org.gnome.desktop.screensaver.gschema.xml)
    add_custom_command(OUTPUT ${dir}/gschemas.compiled
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${CMAKE_COMMAND} -E copy ${xml} ${dir}/
      COMMAND ${VOREL_GLIB_COMPILE_SCHEMAS} --strict ${dir}
      DEPENDS ${xml}
      COMMENT "Compiling the ${variant} GSettings schema fixture")
    list(APPEND compiled ${dir}/gschemas.compiled)
  endforeach()
  file(MAKE_DIRECTORY ${VOREL_LOCK_FIXTURES}/schemas/none)
  # pam_wrapper loads a module named by an absolute path like any other.
  enable_language(C)
  add_library(vorel_pam_fixture MODULE ${VOREL_LOCK_FIXTURE_SOURCE}/pam_fixture_module.c)
  set_target_properties(vorel_pam_fixture PROPERTIES
    PREFIX "" OUTPUT_NAME pam_vorel_fixture
    LIBRARY_OUTPUT_DIRECTORY ${VOREL_LOCK_FIXTURES}/modules)
  target_link_libraries(vorel_pam_fixture PRIVATE ${PAM_LIBRARY})
  # pam_wrapper's setting up and taking down, one process at a time (pam_wrapper_turns.c).
  foreach(turn first last)
    add_library(vorel_pam_wrapper_turns_${turn} MODULE
      ${VOREL_LOCK_FIXTURE_SOURCE}/pam_wrapper_turns.c)
    set_target_properties(vorel_pam_wrapper_turns_${turn} PROPERTIES
      PREFIX "" OUTPUT_NAME pam_wrapper_turns_${turn}
      LIBRARY_OUTPUT_DIRECTORY ${VOREL_LOCK_FIXTURES}/modules)
  endforeach()
  target_compile_definitions(vorel_pam_wrapper_turns_first PRIVATE VOREL_TURN_FIRST)
  add_custom_target(vorel_lock_fixtures ALL DEPENDS ${compiled})
  add_dependencies(vorel_lock_fixtures vorel_pam_fixture vorel_pam_wrapper_turns_first
    vorel_pam_wrapper_turns_last)
endif()

# pam_wrapper must be preloaded, between its two turn keepers; under AddressSanitizer its runtime
# has to come first.
set(VOREL_PAM_PRELOAD
  "${VOREL_LOCK_FIXTURES}/modules/pam_wrapper_turns_last.so:${PAM_WRAPPER_LIBRARY}:${VOREL_LOCK_FIXTURES}/modules/pam_wrapper_turns_first.so")
if(CMAKE_CXX_FLAGS MATCHES "sanitize=address")
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libasan.so
                  OUTPUT_VARIABLE asan OUTPUT_STRIP_TRAILING_WHITESPACE)
  set(VOREL_PAM_PRELOAD "${asan}:${VOREL_PAM_PRELOAD}")
  set(VOREL_PAM_DEEPBIND PAM_WRAPPER_DISABLE_DEEPBIND=1)
endif()
set(VOREL_PAM_TEST_ENVIRONMENT
  LD_PRELOAD=${VOREL_PAM_PRELOAD}
  PAM_WRAPPER=1
  ${VOREL_PAM_DEEPBIND}
  PAM_WRAPPER_SERVICE_DIR=${VOREL_LOCK_FIXTURES}/pam
  VOREL_LOCK_FIXTURES=${VOREL_LOCK_FIXTURES})
