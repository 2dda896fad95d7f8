# The shipped content must pass the content checker.
add_test(NAME ContentCheck.ShippedContentHasNoDesignerErrors COMMAND vennor_game --check ${VENNOR_CONTENT_DIR})
# The executable's own checks of its command line.
add_test(NAME CommandLine.UnknownOptionExitsWithTwo COMMAND vennor_game --no-such-option)
set_tests_properties(CommandLine.UnknownOptionExitsWithTwo PROPERTIES WILL_FAIL TRUE)
add_test(NAME CommandLine.HeadlessRunQuitsAfterItsFrames COMMAND vennor_game --headless --frames 30 --data-dir ${PROJECT_BINARY_DIR}/test-data/headless-run)
# A folder that is not a content folder is an error, not a clean check of nothing.
add_test(NAME ContentCheck.FolderWithoutBuildListFails COMMAND vennor_game --check ${PROJECT_SOURCE_DIR}/tests)
set_tests_properties(ContentCheck.FolderWithoutBuildListFails PROPERTIES WILL_FAIL TRUE)
# A content folder with designer errors fails the check.
add_test(NAME ContentCheck.DesignerErrorsFail COMMAND vennor_game --check ${PROJECT_SOURCE_DIR}/tests/data/checker)
set_tests_properties(ContentCheck.DesignerErrorsFail PROPERTIES WILL_FAIL TRUE)
set_tests_properties(ContentCheck.ShippedContentHasNoDesignerErrors CommandLine.UnknownOptionExitsWithTwo
                     CommandLine.HeadlessRunQuitsAfterItsFrames ContentCheck.FolderWithoutBuildListFails
                     ContentCheck.DesignerErrorsFail PROPERTIES LABELS end-to-end)
