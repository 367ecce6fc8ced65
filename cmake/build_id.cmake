# The build every result file names: the source revision when the build is
# configured, marked when the checkout holds uncommitted changes.
execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} rev-parse --short=12 HEAD
                OUTPUT_VARIABLE SKARVEL_BUILD_ID OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE SKARVEL_BUILD_ID_STATUS ERROR_QUIET)
if(NOT SKARVEL_BUILD_ID_STATUS EQUAL 0 OR SKARVEL_BUILD_ID STREQUAL "")
  set(SKARVEL_BUILD_ID "unknown")
else()
  execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} status --porcelain --untracked-files=no
                  OUTPUT_VARIABLE SKARVEL_BUILD_CHANGES ERROR_QUIET)
  if(NOT SKARVEL_BUILD_CHANGES STREQUAL "")
    string(APPEND SKARVEL_BUILD_ID "+modified")
  endif()
  # A new commit configures the build again, so that the revision follows it.
  foreach(ref HEAD refs/heads)
    execute_process(COMMAND git -C ${CMAKE_SOURCE_DIR} rev-parse --path-format=absolute
                            --git-path ${ref}
                    OUTPUT_VARIABLE SKARVEL_GIT_PATH OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(EXISTS "${SKARVEL_GIT_PATH}")
      set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${SKARVEL_GIT_PATH}")
    endif()
  endforeach()
endif()
set_source_files_properties(${CMAKE_SOURCE_DIR}/compute/base/build_info.cpp PROPERTIES
  COMPILE_DEFINITIONS "SKARVEL_VERSION_TEXT=\"${PROJECT_VERSION}\";SKARVEL_BUILD_TEXT=\"${SKARVEL_BUILD_ID}\"")
