# Fails when an #include crosses a layer the wrong way. Run as: cmake -DROOT=<source folder> -P check_includes.cmake
#   Engine knows nothing of Tollan or Vennor; Tollan knows nothing of Vennor;
#   a facility (any Engine folder but Runtime and Backend) includes neither the runtime nor a backend;
#   Core, the ground floor, includes no other facility;
#   a private header (below) is included only from its own folder.
# Optional: -DFILES=<;-list of paths relative to ROOT> checks just those (used by the test of this check).
cmake_policy(SET CMP0057 NEW) # if(IN_LIST)
if(NOT ROOT)
  message(FATAL_ERROR "check_includes.cmake: pass -DROOT=<the source folder>")
endif()

if(FILES)
  set(files ${FILES})
else()
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/Engine/*.h ${ROOT}/Engine/*.cpp ${ROOT}/Tollan/*.h ${ROOT}/Tollan/*.cpp)
endif()

# Headers that hold one facility's private detail.
set(private_headers Engine/Physics/PhysicsWorldImpl.h Engine/Core/WorldLifecycle.h)

set(violations "")
foreach(file ${files})
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  string(REGEX MATCH "^[^/]+" layer ${file})
  set(facility "")
  if(layer STREQUAL "Engine")
    string(REGEX REPLACE "^Engine/([^/]+)/.*" "\\1" facility ${file})
  endif()
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" target "${line}")
    set(why "")
    get_filename_component(file_dir ${file} DIRECTORY)
    get_filename_component(target_dir ${target} DIRECTORY)
    if(layer STREQUAL "Engine" AND target MATCHES "^(Tollan|Vennor)/")
      set(why "the engine includes a layer above it")
    elseif(layer STREQUAL "Tollan" AND target MATCHES "^Vennor/")
      set(why "the framework includes the game")
    elseif(facility STREQUAL "Core" AND target MATCHES "^Engine/" AND NOT target MATCHES "^Engine/Core/")
      set(why "Core includes another facility")
    elseif(NOT facility STREQUAL "" AND NOT facility MATCHES "^(Runtime|Backend)$"
           AND target MATCHES "^Engine/(Runtime|Backend)/")
      set(why "a facility includes the runtime or a backend")
    elseif(target IN_LIST private_headers AND NOT file_dir STREQUAL target_dir)
      set(why "a private header is included outside its folder")
    endif()
    if(why)
      string(APPEND violations "  ${file}: #include \"${target}\": ${why}\n")
    endif()
  endforeach()
endforeach()

if(violations)
  message(FATAL_ERROR "Includes that cross a layer the wrong way:\n${violations}")
endif()
list(LENGTH files count)
message(STATUS "check_includes: ${count} files keep the layering")
