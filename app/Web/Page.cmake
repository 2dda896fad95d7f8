# The browser page: index.html (web/shell.html), index.js, index.wasm and index.data (the content folder).
set(VENNOR_PAGE_DIR ${CMAKE_BINARY_DIR}/page)
add_executable(vennor_web ${CMAKE_CURRENT_SOURCE_DIR}/Web/main.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/Autoplay.cpp ${CMAKE_CURRENT_SOURCE_DIR}/Options.cpp)
set_target_properties(vennor_web PROPERTIES OUTPUT_NAME index SUFFIX .js
  RUNTIME_OUTPUT_DIRECTORY ${VENNOR_PAGE_DIR})
# Components register themselves from static initialisers: keep every object of the layers.
target_link_libraries(vennor_web PRIVATE vennor tollan engine engine_web)
target_link_options(vennor_web PRIVATE -Wl,--whole-archive $<TARGET_FILE:vennor> $<TARGET_FILE:tollan>
  $<TARGET_FILE:engine> -Wl,--no-whole-archive)
target_link_options(vennor_web PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString','stringToNewUTF8','FS','addRunDependency','removeRunDependency']"
  "SHELL:--preload-file ${VENNOR_CONTENT_DIR}@/content")
file(GLOB_RECURSE VENNOR_CONTENT_FILES CONFIGURE_DEPENDS ${VENNOR_CONTENT_DIR}/*)
set_property(TARGET vennor_web APPEND PROPERTY LINK_DEPENDS ${VENNOR_CONTENT_FILES})
add_custom_command(TARGET vennor_web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/web/shell.html ${VENNOR_PAGE_DIR}/index.html)
