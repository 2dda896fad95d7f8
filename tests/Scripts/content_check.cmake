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
# The window's boot (the runtime and the first scene made on a thread while the window opens) off-screen:
# it draws its first frame and quits after its frames, and a content folder with no scenes still ends with
# exit code 2 and the reason.
add_test(NAME CommandLine.WindowBootsDrawsAndQuitsAfterItsFrames
         COMMAND sh -c "out=$($<TARGET_FILE:vennor_game> --frames 3 --data-dir ${PROJECT_BINARY_DIR}/test-data/window-boot 2>&1); code=$?; echo \"$out\"; [ $code -eq 0 ] && echo \"$out\" | grep -q 'First frame drawn'")
add_test(NAME CommandLine.WindowWithoutScenesExitsWithTwo
         COMMAND sh -c "out=$($<TARGET_FILE:vennor_game> --frames 1 --content ${PROJECT_SOURCE_DIR}/tests/data/modules --data-dir ${PROJECT_BINARY_DIR}/test-data/window-no-scenes 2>&1); code=$?; echo \"$out\"; [ $code -eq 2 ] && echo \"$out\" | grep -q 'lists no scenes in build.json'")
set_tests_properties(CommandLine.WindowBootsDrawsAndQuitsAfterItsFrames CommandLine.WindowWithoutScenesExitsWithTwo
                     PROPERTIES LABELS "end-to-end;window" ENVIRONMENT "SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null")
