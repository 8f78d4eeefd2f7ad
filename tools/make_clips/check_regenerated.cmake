# Runs the clip generator into the build tree and fails when its output is not
# byte for byte the committed assets/sound_clips.cpp.
separate_arguments(EMULATOR)
get_filename_component(regenerated_dir ${REGENERATED} DIRECTORY)
file(MAKE_DIRECTORY ${regenerated_dir})
file(REMOVE ${REGENERATED})
execute_process(COMMAND ${EMULATOR} ${MAKE_CLIPS} ${REGENERATED} RESULT_VARIABLE generator_result)
if(NOT generator_result EQUAL 0)
  message(FATAL_ERROR "make_clips failed: ${generator_result}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${COMMITTED} ${REGENERATED}
  RESULT_VARIABLE compare_result)
if(NOT compare_result EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from what make_clips writes now (${REGENERATED}); "
    "run 'cmake --build <build> --target regenerate_clips' if the generator changed on purpose")
endif()
