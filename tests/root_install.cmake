# `cmake --install` lays out an installation root (library, driver, polar
# database, the pages' scripts); the installed driver, with its default root,
# runs a job whose page names the scripts under that root.
if(TARGET skarvel)
  set(SKARVEL_INSTALL_DIR ${CMAKE_CURRENT_BINARY_DIR}/install_root)
  add_test(NAME Install.WorkingRoot
           COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DPREFIX=${SKARVEL_INSTALL_DIR}
                   -DPROJECT=${SKARVEL_JOBS_DIR}/ga_performance.prj.in
                   -P ${CMAKE_CURRENT_SOURCE_DIR}/install_check.script)
  set_tests_properties(Install.WorkingRoot PROPERTIES FIXTURES_REQUIRED JobsPolar)
endif()
