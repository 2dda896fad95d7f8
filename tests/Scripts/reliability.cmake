# A bounded run of the crash trials: the game is killed at random moments on one data directory and must
# keep every committed save and boot again afterwards. The full run is tools/reliability/crash_trials.sh.
find_program(RELIABILITY_SQLITE3 sqlite3)
if(RELIABILITY_SQLITE3)
  add_test(NAME Reliability.CrashTrialsKeepEverySave
           COMMAND ${PROJECT_SOURCE_DIR}/tools/reliability/crash_trials.sh --trials 20 --time-limit 120 --seed 20
                   --game $<TARGET_FILE:vennor_game> --work ${PROJECT_BINARY_DIR}/test-data/crash-trials)
  set_tests_properties(Reliability.CrashTrialsKeepEverySave PROPERTIES TIMEOUT 180)
endif()
# A full file system under the data directory: the failure is reported and the previous save stays intact.
# Skipped (77) where a small tmpfs cannot be mounted.
if(RELIABILITY_SQLITE3)
  add_test(NAME Reliability.FullDiskKeepsPreviousSave
           COMMAND ${PROJECT_SOURCE_DIR}/tools/reliability/full_disk.sh --game $<TARGET_FILE:vennor_game>
                   --work ${PROJECT_BINARY_DIR}/test-data/full-disk)
  set_tests_properties(Reliability.FullDiskKeepsPreviousSave PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60)
endif()
# A short fuzz run of the content loader and the save store (about 20 s each, plus the sanitizer build),
# only where clang and its fuzzer runtime are installed. Kept regression inputs are replayed first.
find_program(RELIABILITY_CLANGXX clang++)
file(GLOB RELIABILITY_FUZZER_RT /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a)
if(RELIABILITY_CLANGXX AND RELIABILITY_FUZZER_RT)
  add_test(NAME Reliability.FuzzContentAndSaveStore
           COMMAND ${PROJECT_SOURCE_DIR}/tools/reliability/fuzz.sh --seconds 20)
  set_tests_properties(Reliability.FuzzContentAndSaveStore PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900)
endif()
# A short soak: headless autoplay levels in one process, with the exit status, sanitizer reports (under the
# asan preset) and resident memory checked; a run this short only reports its memory slope. The full run is
# tools/reliability/soak.sh (1,000 levels of the sanitizer build).
if(VENNOR_SANITIZE)
  set(RELIABILITY_SOAK_LEVELS 8) # unoptimised sanitizer build: about 12 s a level
else()
  set(RELIABILITY_SOAK_LEVELS 20)
endif()
add_test(NAME Reliability.SoakShortRunStaysClean
         COMMAND ${PROJECT_SOURCE_DIR}/tools/reliability/soak.sh --levels ${RELIABILITY_SOAK_LEVELS} --seed 20
                 --time-limit 170 --game $<TARGET_FILE:vennor_game> --work ${PROJECT_BINARY_DIR}/test-data/soak)
set_tests_properties(Reliability.SoakShortRunStaysClean PROPERTIES TIMEOUT 180)
# The same short soak on the sanitizer build (with optimisation, built by the script in build/asan-rel),
# so CI sees sanitizer and leak reports from a run of real levels, not only from the unit suites.
if(NOT VENNOR_SANITIZE)
  add_test(NAME Reliability.SoakSanitizedShortRun
           COMMAND ${PROJECT_SOURCE_DIR}/tools/reliability/soak.sh --optimised --levels 20 --seed 21
                   --time-limit 900 --work ${PROJECT_BINARY_DIR}/test-data/soak-sanitized)
  set_tests_properties(Reliability.SoakSanitizedShortRun PROPERTIES TIMEOUT 2400)
endif()
foreach(test Reliability.CrashTrialsKeepEverySave Reliability.FullDiskKeepsPreviousSave
        Reliability.FuzzContentAndSaveStore Reliability.SoakShortRunStaysClean Reliability.SoakSanitizedShortRun)
  if(TEST ${test})
    set_tests_properties(${test} PROPERTIES LABELS reliability)
  endif()
endforeach()
