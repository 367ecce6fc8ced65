# The layering of design/ and compute/ (tools/check_layers.py): the engine
# never includes the host side, and no files depend on each other in a loop,
# neither by their includes nor, read from the library's object files, by
# their calls.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME Layers.Checker
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/layers/check_layers_test.py)
  add_test(NAME Layers.Includes
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py
                   --root ${CMAKE_SOURCE_DIR})
  find_program(SKARVEL_NM nm)
  if(SKARVEL_NM AND TARGET skarvel_srv_linux)
    add_test(NAME Layers.References
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/check_layers.py
                     --root ${CMAKE_SOURCE_DIR} --objects ${CMAKE_BINARY_DIR})
  endif()
endif()
