# The web build (Emscripten, WebGL2 on the page's canvas). What the desktop takes from
# Debian's -dev packages comes from elsewhere here:
# - Bullet is compiled from its source tree, which scripts/web unpacks from Debian's source
#   package into the build folder; its three unity files build the whole library.
# - The header-only libraries (GLM, nlohmann-json, stb) are the host's own headers, reached through
#   a folder of links so that nothing else of /usr/include leaks into the wasm build.
# - There is no SQLite: the settings store keeps its text in the browser's storage.

set(BUSLINE_BULLET_SOURCE "" CACHE PATH "Bullet's source tree, as unpacked by scripts/web")
set(bullet_src "${BUSLINE_BULLET_SOURCE}/src")
if(NOT EXISTS "${bullet_src}/btLinearMathAll.cpp")
  message(FATAL_ERROR "BUSLINE_BULLET_SOURCE must name Bullet's source tree (run scripts/web, which unpacks it)")
endif()
add_library(bullet STATIC
  ${bullet_src}/btLinearMathAll.cpp
  ${bullet_src}/btBulletCollisionAll.cpp
  ${bullet_src}/btBulletDynamicsAll.cpp
)
target_include_directories(bullet SYSTEM PUBLIC ${bullet_src})
# Not our code: its warnings are not ours to fix.
target_compile_options(bullet PRIVATE -w)

set(host_headers "${CMAKE_BINARY_DIR}/host-include")
foreach(dir glm nlohmann stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/setup")
  endif()
  file(MAKE_DIRECTORY "${host_headers}")
  file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
endforeach()
add_library(host_headers INTERFACE)
target_include_directories(host_headers SYSTEM INTERFACE "${host_headers}")
add_library(glm::glm ALIAS host_headers)
add_library(nlohmann_json::nlohmann_json ALIAS host_headers)

# C++ exceptions carry the levels file's errors to the screen, as on the desktop.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# The compatibility header in engine/core names the experimental coroutines on purpose.
add_compile_options(-Wno-deprecated-experimental-coroutine)
