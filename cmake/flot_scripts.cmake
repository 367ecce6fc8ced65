# The result pages load jQuery, flot and excanvas from <root>/flot/ beside
# this project's own flot/plotPolar.js. The three libraries come from the
# system's packages (libjs-jquery, libjs-jquery-flot, libjs-excanvas); the
# build copies them into the source tree's flot/, so that the checkout is a
# working installation root, and the install step lays them out with the rest.
set(SKARVEL_FLOT_DIR ${CMAKE_SOURCE_DIR}/flot)
find_file(SKARVEL_JQUERY_JS jquery.js PATHS /usr/share/javascript/jquery NO_DEFAULT_PATH)
find_file(SKARVEL_FLOT_JS jquery.flot.js PATHS /usr/share/javascript/jquery-flot
          NO_DEFAULT_PATH)
find_file(SKARVEL_EXCANVAS_JS excanvas.compiled.js PATHS /usr/share/javascript/excanvas
          NO_DEFAULT_PATH)

# page name | package file | package
set(SKARVEL_FLOT_LIBRARIES
    "jquery.js|SKARVEL_JQUERY_JS|libjs-jquery"
    "jquery.flot.js|SKARVEL_FLOT_JS|libjs-jquery-flot"
    "excanvas.pack.js|SKARVEL_EXCANVAS_JS|libjs-excanvas")
set(SKARVEL_FLOT_COPIES)
foreach(entry ${SKARVEL_FLOT_LIBRARIES})
  string(REPLACE "|" ";" fields "${entry}")
  list(GET fields 0 name)
  list(GET fields 1 variable)
  list(GET fields 2 package)
  if(NOT ${variable})
    message(WARNING "${package} is not installed (tools/install_deps.sh installs it): "
                    "the result pages will show no plots")
    continue()
  endif()
  add_custom_command(OUTPUT ${SKARVEL_FLOT_DIR}/${name}
                     COMMAND ${CMAKE_COMMAND} -E copy_if_different ${${variable}}
                             ${SKARVEL_FLOT_DIR}/${name}
                     DEPENDS ${${variable}}
                     COMMENT "Copying ${package}'s script to flot/${name}")
  list(APPEND SKARVEL_FLOT_COPIES ${SKARVEL_FLOT_DIR}/${name})
endforeach()
add_custom_target(flot_scripts ALL DEPENDS ${SKARVEL_FLOT_COPIES})
