# Regression guard of the agreement with measured propellers: one
# propeller of data/validation run through the driver, its mean CT and CP
# errors (percent, over the points with measured CT > 0.01) held at the
# level reached on the shipped polar database. Lower the limits when the
# predictions improve; docs/VALIDATION.md has the figures of every
# propeller.
find_package(Python3 COMPONENTS Interpreter)
set(SKARVEL_VALIDATION_PROPELLER da4022_9x6.75_B2)
set(SKARVEL_VALIDATION_MAX_CT_ERROR 16)
set(SKARVEL_VALIDATION_MAX_CP_ERROR 8)
if(TARGET skarvel AND Python3_Interpreter_FOUND
   AND EXISTS ${CMAKE_SOURCE_DIR}/data/naca4_polars.bin
   AND EXISTS ${CMAKE_SOURCE_DIR}/data/sda1075_polars.bin)
  add_test(NAME Validation.MeanErrorsOfOnePropeller
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/validation/validate.py
                   --driver $<TARGET_FILE:skarvel>
                   --work ${CMAKE_CURRENT_BINARY_DIR}/validation
                   --check ${SKARVEL_VALIDATION_PROPELLER}
                   --max-ct-error ${SKARVEL_VALIDATION_MAX_CT_ERROR}
                   --max-cp-error ${SKARVEL_VALIDATION_MAX_CP_ERROR})
endif()

if(Python3_Interpreter_FOUND)
  add_test(NAME Validation.Metrics
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/validation/metrics_test.py)
  add_test(NAME Validation.SectionGeometry
           COMMAND ${Python3_EXECUTABLE}
                   ${CMAKE_CURRENT_SOURCE_DIR}/validation/section_geometry_test.py)
  add_test(NAME Validation.ReferenceBem
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/validation/reference_bem_test.py)
  add_test(NAME Validation.SameBladeTables
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_SOURCE_DIR}/validation/reconcile_test.py)
endif()
