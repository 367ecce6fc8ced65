# The command-line driver on a copy of the example project (the set-up
# creates its working directory beside the copy, inside the build tree).
if(TARGET skarvel)
  # What the driver loads at start (tests/driver_libraries.script); under
  # the sanitizers it loads their runtime and the C++ runtime too.
  if(NOT SKARVEL_SANITIZE)
    add_test(NAME Driver.LoadsNoSharedEngine
             COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:skarvel>
                     -P ${CMAKE_CURRENT_SOURCE_DIR}/driver_libraries.script)
  endif()
  set(SKARVEL_CLI_DIR ${CMAKE_CURRENT_BINARY_DIR}/cli)
  file(MAKE_DIRECTORY ${SKARVEL_CLI_DIR})
  configure_file(${CMAKE_SOURCE_DIR}/examples/trainer_propeller.prj
                 ${SKARVEL_CLI_DIR}/example.prj COPYONLY)
  configure_file(${CMAKE_SOURCE_DIR}/examples/ga_design.prj ${SKARVEL_CLI_DIR}/design.prj COPYONLY)
  file(READ ${CMAKE_SOURCE_DIR}/examples/trainer_propeller.prj SKARVEL_EXAMPLE_TEXT)
  string(REPLACE "<0.4    0.0121" "<-1    0.0121" SKARVEL_BROKEN_TEXT "${SKARVEL_EXAMPLE_TEXT}")
  file(WRITE ${SKARVEL_CLI_DIR}/broken.prj "${SKARVEL_BROKEN_TEXT}")

  # name | arguments ("@@"-separated) | regular expression the output must match | exit status
  set(SKARVEL_CLI_CASES
      "State|state@@${SKARVEL_CLI_DIR}/example.prj|^<1>EnableDesignMain\n.*<1>GoodDetlDesignSpec\n$|0"
      "StateWithLog|--log@@state@@${SKARVEL_CLI_DIR}/example.prj|SETUP_PROJECT successful\n.*GET_LOG called|0"
      "Send|send@@${SKARVEL_CLI_DIR}/example.prj@@57@@58@@81|^57: 57\n58: 58\n81: 99\n<0>EnableDesignMain|0"
      "SendFailingCommand|send@@${SKARVEL_CLI_DIR}/example.prj@@57@@62|^57: 57\n62: 99\n.*INVALID COMMAND.*skarvel: command 62 answered 99|1"
      "MalformedProject|state@@${SKARVEL_CLI_DIR}/broken.prj|General failure during SETUP_PROJECT.*skarvel: SETUP_PROJECT failed with code 1|1"
      "MissingProject|state@@${SKARVEL_CLI_DIR}/missing.prj|skarvel: cannot read the project file|2"
      "BadCommandNumber|send@@${SKARVEL_CLI_DIR}/example.prj@@5x|not a command number|2"
      "NoCommand|--log|no command given|2"
      "Help|--help|usage: skarvel.*Exit status|0"
      "Export|export@@${SKARVEL_CLI_DIR}/design.prj@@--rotation@@left@@--output@@cli/left|Best design candidate: 3 blades, diameter 1.9000 m.*blade angle at 0.75 R 25.77 deg \\(design point 1 of 2 by default. --point N chooses another\\).*left-hand.*hub: diameter 380 mm, length [0-9.]+ mm, no bore.*\\([0-9]+ sections, millimetres\\) [^\n]*/tests/cli/left.sections.txt\n.*one blade \\([0-9]+ triangles, mm\\) +[^\n]*/left.blade.stl\n.*/left.rotor.stl\n  blade solid \\([0-9.e+]+ mm3\\) +[^\n]*/left.blade.step\n  rotor solid \\([0-9.e+]+ mm3\\) +[^\n]*/left.rotor.step|0"
      "ExportAtAPointWithABoredHub|export@@${SKARVEL_CLI_DIR}/design.prj@@--point@@2@@--hub-bore@@0.5@@--hub-length@@4@@--units@@in|blade angle at 0.75 R 17.80 deg \\(design point 2 of 2\\).*hub: diameter 14.9606 in, length 4 in, bore 0.5 in.*\\([0-9]+ sections, inches\\)|0"
      "ExportPointNotOnThePage|export@@${SKARVEL_CLI_DIR}/design.prj@@--point@@3|skarvel: export: --point 3: the result page has 2 design points|1"
      "ExportPointAndBladeAngle|export@@${SKARVEL_CLI_DIR}/design.prj@@--point@@1@@--blade-angle@@20|--point and --blade-angle both set the blade angle|2"
      "ExportUnknownUnit|export@@${SKARVEL_CLI_DIR}/design.prj@@--units@@cm|wrong option --units cm|2"
      "ExportOfTheGivenBlade|export@@${SKARVEL_CLI_DIR}/example.prj@@--from@@geometry|The project's blade geometry: 2 blades.*\\(the geometry.s own. --point N: operating point N.s\\).*example.rotor.stl.*/example.rotor.step\n  \\(the analysis scales the given chords by \\+[0-9]+\\.[0-9] % to the project's activity factor. these are the scaled ones\\)\n|0"
      "ExportOfTheGivenBladeAsGiven|export@@${SKARVEL_CLI_DIR}/example.prj@@--from@@geometry@@--activity-factor@@geometry|The project's blade geometry: 2 blades.*/example.rotor.step\n  \\(the given chords are analysed as given: their own activity factor, as the analysis integrates it, is [0-9.]+\\)\n|0"
      "ExportDesignAtTheGeometrysFactor|export@@${SKARVEL_CLI_DIR}/design.prj@@--activity-factor@@geometry|--activity-factor geometry is for the given blade \\(--from geometry\\)|2"
      "ExportWrongOption|export@@${SKARVEL_CLI_DIR}/design.prj@@--stack@@half|wrong option --stack half|2"
      "ExportRefusedStackingPoint|export@@${SKARVEL_CLI_DIR}/design.prj@@--stack@@2|skarvel: export: the stacking point 2 is not in \\[0, 1\\]|2")
  # One test PREFIX.name per case of the list named CASES.
  function(add_skarvel_cli_cases prefix cases)
    foreach(case ${${cases}})
      string(REPLACE "|" ";" fields "${case}")
      list(GET fields 0 name)
      list(GET fields -2 expected)
      list(GET fields -1 status)
      list(GET fields 1 arguments)
      # A small script runs the driver and checks its exit status and output.
      add_test(NAME ${prefix}.${name}
               COMMAND ${CMAKE_COMMAND} -DCLI=$<TARGET_FILE:skarvel> -DROOT=${CMAKE_SOURCE_DIR}
                       "-DARGS=${arguments}" "-DEXPECTED=${expected}" -DSTATUS=${status}
                       -P ${CMAKE_CURRENT_SOURCE_DIR}/cli_check.script)
      if(SKARVEL_OCCT_TEST_ENVIRONMENT AND name MATCHES "^Export")
        set_tests_properties(${prefix}.${name} PROPERTIES
                             ENVIRONMENT "${SKARVEL_OCCT_TEST_ENVIRONMENT}")
      endif()
      # Cases on one project file run one at a time: a second run on a
      # project is refused while the first holds its lock.
      string(REPLACE "@@" ";" words "${arguments}")
      list(LENGTH words count)
      if(count GREATER 1)
        list(GET words 1 project)
        set_tests_properties(${prefix}.${name} PROPERTIES RESOURCE_LOCK "${project}")
      endif()
    endforeach()
  endfunction()
  add_skarvel_cli_cases(Cli SKARVEL_CLI_CASES)
endif()
