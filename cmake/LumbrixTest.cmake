# add_lumbrix_test(<name> SOURCES <files...> [LABELS <labels...>] [LIBS <libs...>])
# One GoogleTest executable, its cases discovered into CTest and labelled.
include(GoogleTest)

function(add_lumbrix_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LABELS;LIBS;LOCK" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # Tests labelled db2rig run between the rig's start and stop tests (tests/CMakeLists.txt).
  set(extra_properties "")
  if("db2rig" IN_LIST ARG_LABELS)
    set(extra_properties FIXTURES_REQUIRED db2rig)
  endif()
  # Cases that share something outside the process (a system account, say) never run at
  # the same time.
  # The rig's cases share one database server whose schemas and tables they create under
  # fixed names, so they run one at a time (which also covers any lock of their own).
  if("db2rig" IN_LIST ARG_LABELS)
    set(ARG_LOCK db2rig-database)
  endif()
  if(ARG_LOCK)
    list(APPEND extra_properties RESOURCE_LOCK ${ARG_LOCK})
  endif()
  # A case that hangs fails after ten minutes instead of holding up the whole run.
  list(APPEND extra_properties TIMEOUT 600)
  target_link_libraries(${name} PRIVATE lumbrix_core lumbrix_testsupport GTest::gtest GTest::gmock ${ARG_LIBS})
  list(LENGTH ARG_LABELS label_count)
  set(label_properties LABELS "${ARG_LABELS}")
  if(label_count GREATER 1)
    set(label_properties "")
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${label_properties} ENVIRONMENT "LUMBRIX_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
    ${extra_properties}
    DISCOVERY_TIMEOUT 60)
  # gtest_discover_tests flattens a list in PROPERTIES ("LABELS a b ENVIRONMENT ..." sets
  # LABELS to "a" and shifts every later pair), so a test with several labels gets them
  # from a script that CTest runs after it has read the discovered tests.
  if(label_count GREATER 1)
    set(labels_script "${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake")
    file(WRITE "${labels_script}"
      "file(STRINGS [==[${CMAKE_CURRENT_BINARY_DIR}/${name}[1]_tests.cmake]==] lines REGEX \"^add_test\")\n"
      "foreach(line IN LISTS lines)\n"
      "  if(line MATCHES \"^add_test\\\\(\\\\[=\\\\[(.*)\\\\]=\\\\]  \")\n"
      "    set_tests_properties(\"\${CMAKE_MATCH_1}\" PROPERTIES LABELS \"${ARG_LABELS}\")\n"
      "  endif()\n"
      "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${labels_script}")
  endif()
endfunction()

# Every tests/<area>/<Name>Test.cpp becomes the executable <Name>Test. A file picks its
# labels with a line "// lumbrix-test-labels: sqlite net" (default: unit) and extra
# libraries with "// lumbrix-test-libs: lumbrix_ui"; "// lumbrix-test-lock: NAME" keeps its
# cases from running at the same time as other cases holding NAME.
function(add_lumbrix_tests_in_tree root)
  file(GLOB_RECURSE test_files CONFIGURE_DEPENDS "${root}/*Test.cpp")
  foreach(file IN LISTS test_files)
    get_filename_component(name "${file}" NAME_WE)
    file(STRINGS "${file}" label_lines REGEX "^// lumbrix-test-labels:")
    file(STRINGS "${file}" lib_lines REGEX "^// lumbrix-test-libs:")
    file(STRINGS "${file}" lock_lines REGEX "^// lumbrix-test-lock:")
    set(lock "")
    if(lock_lines)
      string(REGEX REPLACE "^// lumbrix-test-lock:[ ]*" "" lock "${lock_lines}")
    endif()
    set(labels unit)
    if(label_lines)
      string(REGEX REPLACE "^// lumbrix-test-labels:[ ]*" "" labels "${label_lines}")
      separate_arguments(labels)
    endif()
    set(libs "")
    if(lib_lines)
      string(REGEX REPLACE "^// lumbrix-test-libs:[ ]*" "" libs "${lib_lines}")
      separate_arguments(libs)
    endif()
    if("gui" IN_LIST labels AND NOT TARGET lumbrix_ui)
      continue()
    endif()
    add_lumbrix_test(${name} SOURCES "${file}" LABELS ${labels} LIBS ${libs} LOCK ${lock})
  endforeach()
endfunction()
