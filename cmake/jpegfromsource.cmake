# libjpeg-turbo built from the Debian source package of the library the system
# runs, with this build's instrumentation (sanitizers, and the fuzzer's
# coverage in a fuzz build), and linked statically in place of the system's
# shared one. It takes the name JPEG::JPEG, so every target that links libjpeg
# gets it. The source is fetched once into VOXTRA_JPEG_SOURCE_DIR and built
# once in this build tree.
set(VOXTRA_JPEG_SOURCE_DIR ${CMAKE_BINARY_DIR}/_deps CACHE PATH
  "Where the libjpeg-turbo source package is unpacked")
execute_process(
  COMMAND ${PROJECT_SOURCE_DIR}/scripts/libjpeg-source ${VOXTRA_JPEG_SOURCE_DIR}
  OUTPUT_VARIABLE jpeg_source OUTPUT_STRIP_TRAILING_WHITESPACE
  RESULT_VARIABLE jpeg_fetched)
if(NOT jpeg_fetched EQUAL 0 OR NOT EXISTS ${jpeg_source}/jpeglib.h)
  message(FATAL_ERROR "cannot fetch the libjpeg-turbo source (scripts/libjpeg-source)")
endif()

# The C compiler that goes with ours, so that both use one sanitizer runtime.
string(REGEX MATCH "^[0-9]+" jpeg_major ${CMAKE_CXX_COMPILER_VERSION})
get_filename_component(jpeg_bin ${CMAKE_CXX_COMPILER} DIRECTORY)
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  find_program(jpeg_cc NAMES clang-${jpeg_major} clang HINTS ${jpeg_bin} REQUIRED NO_CACHE)
else()
  find_program(jpeg_cc NAMES gcc-${jpeg_major} gcc HINTS ${jpeg_bin} REQUIRED NO_CACHE)
endif()

set(jpeg_flags "-g -O2 -fno-omit-frame-pointer")
if(VOXTRA_SANITIZE)
  string(APPEND jpeg_flags " -fsanitize=address,undefined -fno-sanitize-recover=all")
endif()
# VOXTRA_FUZZ is the option of fuzz/CMakeLists.txt, set before that file is read.
if(VOXTRA_FUZZ)
  # Edge coverage only: tracing every compare in libjpeg's pixel loops (colour
  # conversion, inverse DCT, the quantisers) took two thirds of each run.
  string(APPEND jpeg_flags " -fsanitize=fuzzer-no-link -fno-sanitize-coverage=trace-cmp")
endif()

set(jpeg_build ${CMAKE_BINARY_DIR}/_deps/libjpeg-turbo-build)
# Under make, its build shares the jobs of ours.
if(CMAKE_GENERATOR MATCHES "Make")
  set(jpeg_make $(MAKE) jpeg-static)
else()
  set(jpeg_make ${CMAKE_COMMAND} --build <BINARY_DIR> --target jpeg-static)
endif()
include(ExternalProject)
# The SIMD code is assembly, which no sanitizer or coverage sees: the C paths
# run instead. Only the static library of the libjpeg API is built.
ExternalProject_Add(libjpeg_turbo
  SOURCE_DIR ${jpeg_source}
  BINARY_DIR ${jpeg_build}
  CMAKE_ARGS
    -DCMAKE_C_COMPILER=${jpeg_cc}
    -DCMAKE_BUILD_TYPE=None
    "-DCMAKE_C_FLAGS=${jpeg_flags}"
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF
    -DWITH_SIMD=OFF -DREQUIRE_SIMD=OFF
  BUILD_COMMAND ${jpeg_make}
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${jpeg_build}/libjpeg.a
  LOG_CONFIGURE ON LOG_BUILD ON LOG_OUTPUT_ON_FAILURE ON)

file(MAKE_DIRECTORY ${jpeg_build})
add_library(JPEG::JPEG STATIC IMPORTED GLOBAL)
set_target_properties(JPEG::JPEG PROPERTIES
  IMPORTED_LOCATION ${jpeg_build}/libjpeg.a
  # jconfig.h is written into the build folder
  INTERFACE_INCLUDE_DIRECTORIES "${jpeg_source};${jpeg_build}")
add_dependencies(JPEG::JPEG libjpeg_turbo)
message(STATUS "libjpeg-turbo from ${jpeg_source}, built with: ${jpeg_flags}")
