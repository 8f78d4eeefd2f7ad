# Runs make_images (under EMULATOR, if any) into OUTPUT_DIR and fails unless
# it writes exactly the files in COMMITTED_DIR, byte for byte.
separate_arguments(EMULATOR)
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
execute_process(COMMAND ${EMULATOR} ${GENERATOR} ${OUTPUT_DIR} RESULT_VARIABLE generator_status)
if(NOT generator_status EQUAL 0)
  message(FATAL_ERROR "make_images failed: ${generator_status}")
endif()

# The pictures and the header that includes them.
file(GLOB made RELATIVE ${OUTPUT_DIR} ${OUTPUT_DIR}/*.xpm ${OUTPUT_DIR}/*.h)
file(GLOB committed RELATIVE ${COMMITTED_DIR} ${COMMITTED_DIR}/*.xpm ${COMMITTED_DIR}/*.h)
list(SORT made)
list(SORT committed)
if(NOT made STREQUAL committed)
  message(FATAL_ERROR "make_images writes [${made}]\nbut assets/images holds [${committed}]")
endif()

set(differing "")
foreach(name ${made})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${name} ${COMMITTED_DIR}/${name}
    RESULT_VARIABLE same)
  if(NOT same EQUAL 0)
    list(APPEND differing ${name})
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "assets/images differs from make_images for: ${differing}\n"
    "Rebuild them with the update_images target if the change is meant.")
endif()
list(LENGTH made count)
message(STATUS "all ${count} files match make_images")
