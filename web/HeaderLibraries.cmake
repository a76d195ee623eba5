# The header-only libraries of the browser build. Emscripten must not see the system's whole
# include folder (its C library headers would replace Emscripten's), so each library is linked
# into an include folder of its own and offered as the target the native build gets from its
# package.
set(CALC_WEB_HEADER_DIR ${CMAKE_BINARY_DIR}/web-include)
set(CALC_SYSTEM_INCLUDE_DIR /usr/include CACHE PATH "Where the header-only library packages are")
file(MAKE_DIRECTORY ${CALC_WEB_HEADER_DIR})
foreach(entry nlohmann glm stb tiny_gltf.h)
    if(NOT EXISTS ${CALC_SYSTEM_INCLUDE_DIR}/${entry})
        message(FATAL_ERROR "${CALC_SYSTEM_INCLUDE_DIR}/${entry} is missing; run scripts/deps.sh")
    endif()
    file(CREATE_LINK ${CALC_SYSTEM_INCLUDE_DIR}/${entry} ${CALC_WEB_HEADER_DIR}/${entry} SYMBOLIC)
endforeach()

add_library(calc_web_headers INTERFACE)
target_include_directories(calc_web_headers SYSTEM INTERFACE ${CALC_WEB_HEADER_DIR})
add_library(nlohmann_json::nlohmann_json ALIAS calc_web_headers)
add_library(glm::glm ALIAS calc_web_headers)
