# The libraries the engine needs, for the WebAssembly build. The header-only ones are the machine's own
# Debian headers, linked one by one into the build tree so that no other host header is ever seen;
# Bullet and SQLite are the emcc builds scripts/web makes in VENNOR_WEB_DEPS.
set(VENNOR_WEB_DEPS "" CACHE PATH "Where scripts/web built Bullet and SQLite with emcc")
foreach(lib IN ITEMS bullet/lib/libBulletDynamics.a sqlite/libsqlite3.a)
  if(NOT EXISTS "${VENNOR_WEB_DEPS}/${lib}")
    message(FATAL_ERROR "${VENNOR_WEB_DEPS}/${lib} is missing: scripts/web builds it (VENNOR_WEB_DEPS=${VENNOR_WEB_DEPS})")
  endif()
endforeach()

set(_headers ${CMAKE_CURRENT_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${_headers})
foreach(name IN ITEMS fmt nlohmann glm stb tweeny tiny_gltf.h)
  if(NOT EXISTS /usr/include/${name})
    message(FATAL_ERROR "/usr/include/${name} is missing: scripts/web installs the Debian package with it")
  endif()
  if(NOT EXISTS ${_headers}/${name})
    file(CREATE_LINK /usr/include/${name} ${_headers}/${name} SYMBOLIC)
  endif()
endforeach()

add_library(fmt::fmt INTERFACE IMPORTED)
target_include_directories(fmt::fmt SYSTEM INTERFACE ${_headers})
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY)
foreach(target IN ITEMS nlohmann_json::nlohmann_json glm::glm)
  add_library(${target} INTERFACE IMPORTED)
  target_include_directories(${target} SYSTEM INTERFACE ${_headers})
endforeach()
add_library(PkgConfig::STB INTERFACE IMPORTED)
target_include_directories(PkgConfig::STB SYSTEM INTERFACE ${_headers}/stb)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(TinyGLTF::TinyGLTF INTERFACE IMPORTED)
target_include_directories(TinyGLTF::TinyGLTF SYSTEM INTERFACE ${_headers})
add_library(SQLite::SQLite3 STATIC IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES IMPORTED_LOCATION ${VENNOR_WEB_DEPS}/sqlite/libsqlite3.a)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE ${VENNOR_WEB_DEPS}/sqlite)
# emscripten's own OpenAL on Web Audio.
add_library(OpenAL::OpenAL INTERFACE IMPORTED)
target_link_options(OpenAL::OpenAL INTERFACE -lopenal)
set(BULLET_INCLUDE_DIRS ${VENNOR_WEB_DEPS}/bullet/include/bullet)
set(BULLET_LIBRARIES ${VENNOR_WEB_DEPS}/bullet/lib/libBulletDynamics.a
  ${VENNOR_WEB_DEPS}/bullet/lib/libBulletCollision.a ${VENNOR_WEB_DEPS}/bullet/lib/libLinearMath.a)

# <coroutine> and std::bit_cast under their C++20 names.
include_directories(BEFORE SYSTEM ${CMAKE_CURRENT_LIST_DIR}/compat)

# The engine's errors that must propagate are C++ exceptions: WebAssembly's own, not the slower emulation.
# The coroutine shim uses the experimental coroutines on purpose; GCC-only attributes are ignored by clang.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine -Wno-unknown-attributes)
add_link_options(-fwasm-exceptions)
# One static program: no position-independent code.
set(CMAKE_POSITION_INDEPENDENT_CODE OFF)
