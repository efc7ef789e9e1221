# vorel_e2e_test(GROUP NAME DISPLAY SCRIPT [ARGS arg...] [LABELS label...] [ENVIRONMENT var=value...]
#                [TIMEOUT seconds] [RESOURCE_LOCK name...] [SKIP_RETURN_CODE code]
#                [COST seconds])
#
# Registers the end-to-end test e2e_GROUP_NAME: bash tests/e2e/GROUP/SCRIPT DISPLAY ARGS..., with
# the label e2e besides LABELS and a timeout of 120 s unless TIMEOUT says otherwise. Every script
# finds the shared helpers (VOREL_E2E_LIB), the test tools (VOREL_TOOLS) and the Linux program
# (VOREL_SAVER) in its environment. The X display is a resource of its own: two tests given the
# same number never run at the same time. COST, about how long the case takes, lets ctest start
# the long ones and the chains of cases that take turns first when it has no times of its own
# yet (a fresh build folder, as in CI), rather than leave them for the end with one at a time.
function(vorel_e2e_test group name display script)
  cmake_parse_arguments(PARSE_ARGV 4 arg "" "TIMEOUT;SKIP_RETURN_CODE;COST"
    "ARGS;LABELS;ENVIRONMENT;RESOURCE_LOCK")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "vorel_e2e_test(${group} ${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(test e2e_${group}_${name})
  add_test(NAME ${test}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/${group}/${script} ${display} ${arg_ARGS})
  set(environment
    VOREL_E2E_LIB=${PROJECT_SOURCE_DIR}/tests/e2e/lib.sh
    VOREL_TOOLS=${CMAKE_BINARY_DIR}/tools
    LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp
    ${arg_ENVIRONMENT})
  if(TARGET vorel-screensaver)
    list(APPEND environment VOREL_SAVER=$<TARGET_FILE:vorel-screensaver>)
  endif()
  set(labels e2e ${arg_LABELS})
  set(locks xdisplay${display} ${arg_RESOURCE_LOCK})
  set_tests_properties(${test} PROPERTIES
    LABELS "${labels}"
    TIMEOUT ${arg_TIMEOUT}
    RESOURCE_LOCK "${locks}"
    ENVIRONMENT "${environment}")
  if(arg_SKIP_RETURN_CODE)
    set_tests_properties(${test} PROPERTIES SKIP_RETURN_CODE ${arg_SKIP_RETURN_CODE})
  endif()
  if(arg_COST)
    set_tests_properties(${test} PROPERTIES COST ${arg_COST})
  endif()
endfunction()
