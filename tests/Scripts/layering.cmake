# The include rules between layers and facilities, checked over the whole source tree.
set(LAYERING_CHECK ${CMAKE_CURRENT_LIST_DIR}/../Layering/check_includes.cmake)
set(LAYERING_FIXTURE ${CMAKE_CURRENT_LIST_DIR}/../Layering/fixture)
add_test(NAME Layering.SourceTreeKeepsTheIncludeRules COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${LAYERING_CHECK})
set_tests_properties(Layering.SourceTreeKeepsTheIncludeRules PROPERTIES LABELS unit)

# The check itself: allowed includes pass; each rule, broken once, is reported with the file and the reason.
add_test(NAME Layering.AllowedIncludesPass COMMAND ${CMAKE_COMMAND} -DROOT=${LAYERING_FIXTURE}
         "-DFILES=Engine/Core/Ground.h\;Engine/Render/UsesContent.h\;Engine/Runtime/Composes.h\;Engine/Physics/KeepsPrivate.h" -P ${LAYERING_CHECK})
set_tests_properties(Layering.AllowedIncludesPass PROPERTIES LABELS unit)
foreach(case
    "Engine/Core/ReachesUp.h|Engine/Core/ReachesUp.h: #include .Engine/Tween/Tween.h.: Core includes another facility"
    "Engine/Render/ReachesRuntime.h|ReachesRuntime.h: #include .Engine/Runtime/Runtime.h.: a facility includes the runtime"
    "Engine/Render/ReachesBackend.h|ReachesBackend.h: #include .Engine/Backend/Sdl/GlRenderer.h.: a facility includes the runtime or a backend"
    "Engine/Render/ReachesFramework.h|ReachesFramework.h: #include .Tollan/Core/Module.h.: the engine includes a layer above it"
    "Engine/Render/ReachesPrivate.h|ReachesPrivate.h: #include .Engine/Physics/PhysicsWorldImpl.h.: a private header is included outside its folder"
    "Tollan/UI/ReachesGame.h|ReachesGame.h: #include .Vennor/Core/Game.h.: the framework includes the game")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 file)
  list(GET parts 1 expected)
  get_filename_component(name ${file} NAME_WE)
  add_test(NAME Layering.Reports${name} COMMAND ${CMAKE_COMMAND} -DROOT=${LAYERING_FIXTURE} -DFILES=${file} -P ${LAYERING_CHECK})
  set_tests_properties(Layering.Reports${name} PROPERTIES LABELS unit PASS_REGULAR_EXPRESSION "${expected}")
endforeach()
# PASS_REGULAR_EXPRESSION ignores the exit code, so the failing run is checked on its own.
add_test(NAME Layering.BrokenTreeFails COMMAND ${CMAKE_COMMAND} -DROOT=${LAYERING_FIXTURE} -P ${LAYERING_CHECK})
set_tests_properties(Layering.BrokenTreeFails PROPERTIES LABELS unit WILL_FAIL TRUE)
