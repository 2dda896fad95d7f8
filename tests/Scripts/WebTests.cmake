# The browser page in headless Chromium (label "web": the quick loop leaves it out with -LE web).
add_test(NAME web_page COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/Web/run)
set_tests_properties(web_page PROPERTIES LABELS web SKIP_RETURN_CODE 77 TIMEOUT 900 RUN_SERIAL TRUE)
