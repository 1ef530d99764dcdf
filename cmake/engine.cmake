# The engine static library: every source file under source/ except the program entry.
# Script functions, classes and console types register themselves from static records,
# so everything that links the engine links it whole (see quorrel_link_engine).
file(GLOB_RECURSE ENGINE_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/source/*.cpp
  ${PROJECT_SOURCE_DIR}/source/*.c)
list(REMOVE_ITEM ENGINE_SOURCES ${PROJECT_SOURCE_DIR}/source/game/winMain.cpp)
# The software Direct3D device's host is the program's alone: test programs that load durnix
# provide hosts of their own.
list(REMOVE_ITEM ENGINE_SOURCES ${PROJECT_SOURCE_DIR}/source/winapi/softDeviceHost.cpp)

# Allocator choice: exactly one of the two implementations of the Memory interface. The memory
# manager's script function goes with it.
if(QUORREL_SYSTEM_ALLOCATOR)
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/(core/memoryManager[^/]*|console/library/bindings/memoryFunctions)\\.cpp$")
else()
  list(FILTER ENGINE_SOURCES EXCLUDE REGEX "/core/memorySystem\\.cpp$")
endif()

add_library(engine STATIC ${ENGINE_SOURCES})
target_include_directories(engine PUBLIC ${PROJECT_SOURCE_DIR}/source)
target_compile_definitions(engine PUBLIC $<$<BOOL:${QUORREL_SYSTEM_ALLOCATOR}>:QUORREL_SYSTEM_ALLOCATOR>)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
find_package(GIF REQUIRED)
find_package(SDL2 REQUIRED)
find_package(X11 REQUIRED)
# Glyphs are rasterised with FreeType from the faces fontconfig matches to a face name; keyboard
# layouts are compiled by xkbcommon.
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(XKBCOMMON REQUIRED xkbcommon)
# Ogg Vorbis sound files are decoded through vorbisfile.
pkg_check_modules(VORBISFILE REQUIRED vorbisfile)
# The image, document and sound libraries are linked from their static archives, callers before
# the libraries they call: a program holds only the parts it calls, and a run that reads no
# image or sound touches none of their pages, where each shared library would be mapped and
# relocated and have its start and exit code run in every run.
target_include_directories(engine SYSTEM PUBLIC ${ZLIB_INCLUDE_DIRS} ${PNG_INCLUDE_DIRS} ${JPEG_INCLUDE_DIRS}
                           ${GIF_INCLUDE_DIRS} ${VORBISFILE_INCLUDE_DIRS})
foreach(library vorbisfile vorbis ogg png16 jpeg gif tinyxml z)
  find_library(ENGINE_STATIC_${library} NAMES lib${library}.a REQUIRED)
  target_link_libraries(engine PUBLIC ${ENGINE_STATIC_${library}})
endforeach()
target_link_libraries(engine PUBLIC Threads::Threads ${CMAKE_DL_LIBS} m)
# SDL, X, xkbcommon, FreeType and fontconfig are built against but not linked: the window,
# keyboard and font layers open the system's libraries when they first call them
# (source/platform/lazyLibrary.h), so a run without windows, input or text never loads them nor
# the many libraries they depend on. Programs that call them themselves link them.
target_include_directories(engine SYSTEM PUBLIC ${SDL2_INCLUDE_DIRS} ${X11_INCLUDE_DIR} ${XKBCOMMON_INCLUDE_DIRS}
                           ${FREETYPE_INCLUDE_DIRS} ${Fontconfig_INCLUDE_DIRS})

# The movie player decodes Ogg pages, Theora video and Vorbis sound. Theora's legacy interface
# comes from its decoder's library, which the player opens when it plays its first movie
# (source/video/theoraLibrary.h): the library depends on a drawing library and the X libraries
# under it, which a run without movies then never loads. Only its headers are built against.
pkg_check_modules(MOVIE_CODECS REQUIRED ogg vorbis)
target_include_directories(engine SYSTEM PUBLIC ${MOVIE_CODECS_INCLUDE_DIRS})
pkg_check_modules(THEORA_DECODER REQUIRED theoradec)
target_include_directories(engine SYSTEM PUBLIC ${THEORA_DECODER_INCLUDE_DIRS})

function(quorrel_link_engine target)
  target_link_libraries(${target} PRIVATE $<LINK_LIBRARY:WHOLE_ARCHIVE,engine>)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/source)
endfunction()

# The interpreter's dispatch: every handler keeps its own jump to the next instruction's handler
# (GCC would otherwise merge those jumps into one shared jump, which predicts far worse).
set_source_files_properties(${PROJECT_SOURCE_DIR}/source/console/interpreter/dispatchLoop.cpp PROPERTIES
  COMPILE_OPTIONS "$<$<CXX_COMPILER_ID:GNU>:-fno-crossjumping;-fno-gcse>")

# The renderer's window-coordinate arithmetic, rounding as the renderer rounds: a multiply and an
# add stay two roundings (no fused multiply-add where the code asks for none).
set_source_files_properties(${PROJECT_SOURCE_DIR}/source/dgl/viewportArithmetic.cpp PROPERTIES
  COMPILE_OPTIONS "-ffp-contract=off")
