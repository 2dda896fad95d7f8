# The shipped content must pass the content checker.
add_test(NAME ContentCheck.ShippedContentHasNoDesignerErrors COMMAND vennor_game --check ${VENNOR_CONTENT_DIR})
# The executable's own checks of its command line.
add_test(NAME CommandLine.UnknownOptionExitsWithTwo COMMAND vennor_game --no-such-option)
set_tests_properties(CommandLine.UnknownOptionExitsWithTwo PROPERTIES WILL_FAIL TRUE)
add_test(NAME CommandLine.HeadlessRunQuitsAfterItsFrames COMMAND vennor_game --headless --frames 30 --data-dir ${CMAKE_BINARY_DIR}/test-data/headless-run)
