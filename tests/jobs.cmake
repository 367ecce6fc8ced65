# The jobs through the command-line driver and through a Java client, on the
# example projects with a small synthetic polar database written at test
# time (the projects are copied into the build tree naming it).
add_executable(write_synthetic_polar ${CMAKE_CURRENT_SOURCE_DIR}/jobs/write_synthetic_polar.cpp)
target_include_directories(write_synthetic_polar PRIVATE ${CMAKE_SOURCE_DIR})

set(SKARVEL_JOBS_DIR ${CMAKE_CURRENT_BINARY_DIR}/jobs)
file(MAKE_DIRECTORY ${SKARVEL_JOBS_DIR})
set(SKARVEL_JOBS_POLAR ${SKARVEL_JOBS_DIR}/polar.bin)
foreach(example ga_design ga_design_default_loading ga_performance trainer_propeller)
  file(READ ${CMAKE_SOURCE_DIR}/examples/${example}.prj text)
  string(REPLACE "data/naca4_polars.bin" "${SKARVEL_JOBS_POLAR}" text "${text}")
  file(WRITE ${SKARVEL_JOBS_DIR}/${example}.prj.in "${text}")
  configure_file(${SKARVEL_JOBS_DIR}/${example}.prj.in ${SKARVEL_JOBS_DIR}/${example}.prj
                 COPYONLY)
endforeach()
# The example's constant-RPM map as a reduced report of 20 advance ratios by
# 10 loads: one heading for all 200 rows.
file(READ ${SKARVEL_JOBS_DIR}/ga_performance.prj.in text)
string(REPLACE "<2500 30 140 12 0.02 0.10 5 0 0>" "<2500 30 140 20 0.01 0.10 10 0 0>"
       text "${text}")
string(REPLACE "report mode (0 reduced, 1 full) <1>" "report mode (0 reduced, 1 full) <0>"
       text "${text}")
file(WRITE ${SKARVEL_JOBS_DIR}/reduced_map.prj.in "${text}")
configure_file(${SKARVEL_JOBS_DIR}/reduced_map.prj.in ${SKARVEL_JOBS_DIR}/reduced_map.prj
               COPYONLY)
# A 3 m propeller at 3000 RPM and 200 m/s: supersonic tips, far beyond the
# shipped polar database's Mach range. The job finishes (exit 0) with its
# warnings.
file(READ ${CMAKE_SOURCE_DIR}/examples/ga_performance.prj text)
string(REPLACE "tip diameter ............................... <1.88>"
       "tip diameter ............................... <3>" text "${text}")
string(REPLACE "<115   2550  7500  0  110  1>" "<389   3000  7500  0  3000  1>" text "${text}")
file(WRITE ${SKARVEL_JOBS_DIR}/supersonic.prj.in "${text}")
configure_file(${SKARVEL_JOBS_DIR}/supersonic.prj.in ${SKARVEL_JOBS_DIR}/supersonic.prj COPYONLY)
# The example's cruise point at 2000 SHP, far beyond what the blade can
# absorb: the search misses its target, and says by how much.
file(READ ${SKARVEL_JOBS_DIR}/ga_performance.prj.in text)
string(REPLACE "<115   2550  7500  0  110  1>" "<115   2550  7500  0  2000  1>" text "${text}")
file(WRITE ${SKARVEL_JOBS_DIR}/unreachable.prj.in "${text}")
configure_file(${SKARVEL_JOBS_DIR}/unreachable.prj.in ${SKARVEL_JOBS_DIR}/unreachable.prj
               COPYONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/examples/ga_design.prj
             ${CMAKE_SOURCE_DIR}/examples/ga_design_default_loading.prj
             ${CMAKE_SOURCE_DIR}/examples/ga_performance.prj
             ${CMAKE_SOURCE_DIR}/examples/trainer_propeller.prj)

add_test(NAME Jobs.SyntheticPolar COMMAND write_synthetic_polar ${SKARVEL_JOBS_POLAR})
set_tests_properties(Jobs.SyntheticPolar PROPERTIES FIXTURES_SETUP JobsPolar)

if(TARGET skarvel)
  # name | arguments ("@@"-separated) | expected output | exit status
  set(SKARVEL_JOBS_CLI_CASES
      "Design|design@@${SKARVEL_JOBS_DIR}/ga_design.prj|Ranking of the candidates.*   1\\. Design geometry [01] .*Best candidate: Design geometry [01] \\(smoothed, as analysed\\).*\n  \\(the analysis scales the designed chords by [+-][0-9]+\\.[0-9] % to the project's activity factor[^\n]*\n.*     2  0\\.5[0-9]+ .*design result page +file:///[^\n]*ga_design\\.des\\.html.*skarvel: design: optimum-loading design.*best candidate analysed|0"
      "DesignDefaultLoading|design@@${SKARVEL_JOBS_DIR}/ga_design_default_loading.prj|Best candidate: Design geometry|0"
      "Performance|performance@@${SKARVEL_JOBS_DIR}/ga_performance.prj|blade angle +CP +CT +efficiency.*\n  0\\.740 [^\n]*\n  performance result page file:///[^\n]*ga_performance\\.per\\.html\nBlade as analysed \\(the result page's geometry\\):\n.*\n  0\\.2000    0\\.0[0-9]+ [^\n]*\n.*\n  \\(the analysis scales the given chords by \\+[0-9]+\\.[0-9] % to the project's activity factor. these are the scaled ones\\)\n  \\(their own activity factor is [0-9.]+. --geometry-activity-factor analyses them as given\\)\n|0"
      "PerformanceGeometryActivityFactor|performance@@${SKARVEL_JOBS_DIR}/ga_performance.prj@@--geometry-activity-factor|Blade as analysed [^\n]*\n[^\n]*\n  0\\.2000    0\\.0580 .*\n  \\(the given chords are analysed as given: their own activity factor, as the analysis integrates it, is [0-9.]+\\)\n|0"
      "TargetMissed|performance@@${SKARVEL_JOBS_DIR}/unreachable.prj|\nWarnings: [1-9] [^\n]*\n.*skarvel: warning: point 3 \\(J = 0\\.7[0-9]+\\): [^\n]*target missed by more than the search tolerance: CP 0\\.[0-9]+ for 0\\.[0-9]+ \\(-[0-9.]+ %\\)|0"
      "MapRpm|map-rpm@@${SKARVEL_JOBS_DIR}/ga_performance.prj|^Map of 60 points \\(12 advance ratios x 5 loads\\)\n  map result page [^\n]*ga_performance\\.map|0"
      "MapReduced|map-rpm@@${SKARVEL_JOBS_DIR}/reduced_map.prj|^Map of 200 points \\(20 advance ratios x 10 loads\\)\n  map result page [^\n]*reduced_map\\.map\n  open in a browser file:///[^\n]*reduced_map\\.rpm\\.map\\.html\n\nPer point in SI units.*points +[^\n]*reduced_map\\.map\\.points\\.csv\n.*Warnings: [0-9]+[^\n]*\n|0"
      "SupersonicWarnings|performance@@${SKARVEL_JOBS_DIR}/supersonic.prj|\nWarnings: [1-9] \\(points outside the range where the results hold, listed on standard error\\)\n.*skarvel: warning: point 3 \\(J = 1\\.[0-9]+\\): [^\n]*supersonic sections[^\n]*stations beyond the polar database \\(looked up at its edge\\): mach number above|0"
      "MapSpeed|map-speed@@${SKARVEL_JOBS_DIR}/ga_performance.prj|^Map of 32 points \\(8 advance ratios x 4 loads\\)|0"
      "DesignOnFailedSetUp|design@@${SKARVEL_CLI_DIR}/broken.prj|General failure during SETUP_PROJECT.*skarvel: SETUP_PROJECT failed with code 1|1")
  foreach(case ${SKARVEL_JOBS_CLI_CASES})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 arguments)
    list(GET fields -2 expected)
    list(GET fields -1 status)
    add_test(NAME CliJob.${name}
             COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:skarvel> -DROOT=${CMAKE_SOURCE_DIR}
                     "-DARGS=${arguments}" "-DEXPECTED=${expected}" -DSTATUS=${status}
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/cli_check.script)
    set_tests_properties(CliJob.${name} PROPERTIES FIXTURES_REQUIRED JobsPolar
                         RESOURCE_LOCK JobsProjects)
  endforeach()
endif()

if(NOT SKARVEL_SANITIZE)
  find_package(Java 17 COMPONENTS Development Runtime)
endif()
if(Java_FOUND AND NOT SKARVEL_SANITIZE)
  set(SKARVEL_JOBS_JAVA_CLASSES ${CMAKE_CURRENT_BINARY_DIR}/java_jobs_classes)
  set(SKARVEL_JOBS_JAVA_SOURCES
      ${CMAKE_CURRENT_SOURCE_DIR}/java/skarVel/NativeC_Interface.java
      ${CMAKE_CURRENT_SOURCE_DIR}/java/skarVel/JobsCheck.java)
  add_custom_command(
    OUTPUT ${SKARVEL_JOBS_JAVA_CLASSES}/skarVel/JobsCheck.class
    COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${SKARVEL_JOBS_JAVA_CLASSES}
            ${SKARVEL_JOBS_JAVA_SOURCES}
    DEPENDS ${SKARVEL_JOBS_JAVA_SOURCES}
    COMMENT "Compiling the Java jobs client")
  add_custom_target(java_jobs_client ALL
                    DEPENDS ${SKARVEL_JOBS_JAVA_CLASSES}/skarVel/JobsCheck.class)
  add_test(NAME JavaClient.Jobs
           COMMAND ${Java_JAVA_EXECUTABLE} -Xcheck:jni
                   -Djava.library.path=$<TARGET_FILE_DIR:skarvel_srv_linux>
                   -cp ${SKARVEL_JOBS_JAVA_CLASSES} skarVel.JobsCheck
                   ${SKARVEL_JOBS_DIR}/ga_design.prj ${SKARVEL_JOBS_DIR}/ga_performance.prj
                   ${CMAKE_CURRENT_BINARY_DIR}/tmp/JavaJobs)
  set_tests_properties(JavaClient.Jobs PROPERTIES
                       PASS_REGULAR_EXPRESSION "all checks passed"
                       FAIL_REGULAR_EXPRESSION "FAIL:|WARNING"
                       FIXTURES_REQUIRED JobsPolar)
endif()
