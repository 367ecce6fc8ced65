# The export's STEP solids (cad/), read back through Open CASCADE: a test
# program of its own, since only the driver's library links OCCT.
add_executable(step_solid_test ${CMAKE_CURRENT_SOURCE_DIR}/cad/step_solid_test.cpp)
target_link_libraries(step_solid_test PRIVATE skarvel_cad TKSTL GTest::gtest_main)
target_compile_definitions(step_solid_test PRIVATE SKARVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                                   SKARVEL_TEST_TMP="${CMAKE_CURRENT_BINARY_DIR}/tmp")
set(step_environment ${SKARVEL_OCCT_TEST_ENVIRONMENT} ${SKARVEL_TEST_POLAR_CACHE})
set(properties PROPERTIES ENVIRONMENT "${step_environment}")
gtest_discover_tests(step_solid_test DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
                     WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} ${properties})
