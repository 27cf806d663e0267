# The demo firmware, built with sdcc into ${CMAKE_BINARY_DIR}/examples/demo.hex.
find_program(MAVO_SDCC sdcc)
find_program(MAVO_PACKIHX packihx)
set(demo_out ${CMAKE_BINARY_DIR}/examples)
if(MAVO_SDCC AND MAVO_PACKIHX)
  add_custom_command(
    OUTPUT ${demo_out}/demo.hex
    COMMAND ${CMAKE_COMMAND} -E make_directory ${demo_out}/demo.build
    COMMAND ${MAVO_SDCC} -mmcs51 --model-small -o ${demo_out}/demo.build/ ${CMAKE_CURRENT_SOURCE_DIR}/demo.c
    COMMAND sh -c "'${MAVO_PACKIHX}' '${demo_out}/demo.build/demo.ihx' > '${demo_out}/demo.hex.tmp' && mv '${demo_out}/demo.hex.tmp' '${demo_out}/demo.hex'"
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/demo.c
    COMMENT "sdcc demo.c"
    VERBATIM)
  add_custom_target(demo_firmware ALL DEPENDS ${demo_out}/demo.hex)
else()
  add_custom_target(demo_firmware
    COMMAND ${CMAKE_COMMAND} -E echo "sdcc is not installed: cannot build the demo firmware"
    COMMAND ${CMAKE_COMMAND} -E false)
endif()
