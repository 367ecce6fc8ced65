# Will the blade hold: the settings test links the driver's library, and
# the driver runs the structure command on the example printed blade.
if(TARGET structure_settings_test)
  target_link_libraries(structure_settings_test PRIVATE skarvel_cli)
endif()

if(TARGET skarvel)
  set(SKARVEL_STRUCTURE_DIR ${CMAKE_CURRENT_BINARY_DIR}/structure)
  file(MAKE_DIRECTORY ${SKARVEL_STRUCTURE_DIR})
  configure_file(${CMAKE_SOURCE_DIR}/examples/uav_structure.toml
                 ${SKARVEL_STRUCTURE_DIR}/uav_structure.toml COPYONLY)
  file(READ ${CMAKE_SOURCE_DIR}/examples/uav_structure.toml SKARVEL_STRUCTURE_TEXT)
  string(REPLACE "material = \"PETG\"" "material = \"balsa\"" SKARVEL_BALSA_TEXT
                 "${SKARVEL_STRUCTURE_TEXT}")
  file(WRITE ${SKARVEL_STRUCTURE_DIR}/balsa.toml "${SKARVEL_BALSA_TEXT}")
  configure_file(${CMAKE_SOURCE_DIR}/examples/trainer_propeller.prj
                 ${SKARVEL_STRUCTURE_DIR}/trainer.prj COPYONLY)

  # name | arguments ("@@"-separated) | regular expression the output must match | exit status
  set(SKARVEL_STRUCTURE_CASES
      "PrintedUavBlade|structure@@${SKARVEL_STRUCTURE_DIR}/uav_structure.toml|Structure of one blade in PETG.*Point 1: 6000 rpm.*\n  0.150 +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+\n.*tip deflection [0-9.]+ mm forward with centrifugal stiffening.*first flap [0-9.]+ Hz, first lag [0-9.]+ Hz.*Campbell table.*one blade [0-9.]+ cm3, [0-9.]+ g.*page +file://[^\n]*/uav_structure.per.structure.html\n  stations +[^\n]*uav_structure.per.structure.csv|0"
      "UnknownMaterial|structure@@${SKARVEL_STRUCTURE_DIR}/balsa.toml|balsa.toml:[0-9]+: structure.material = \"balsa\": unknown material|2"
      "CheckNamesTheUnknownMaterial|check@@${SKARVEL_STRUCTURE_DIR}/balsa.toml|balsa.toml:[0-9]+: structure.material = \"balsa\": unknown material.*\n1 fault|1"
      "ProjectTextHasNoMaterial|structure@@${SKARVEL_STRUCTURE_DIR}/trainer.prj|trainer.prj is a project text. the blade's material is given in the \\[structure\\] section|2")
  add_skarvel_cli_cases(Structure SKARVEL_STRUCTURE_CASES)
endif()
