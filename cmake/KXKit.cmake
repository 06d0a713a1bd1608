# The kit as one static library, for the main build and for the benchmark and fuzzing projects,
# which build it again with flags of their own: the platform layer and every run-time unit.
set(KX_UNIT_DIRS vcl kit/foundation kit/framework kit/ciphers kit/digests kit/giantint kit/rsa kit/der)

# Adds the static library Target from the unit folders below Root, each folder on its include path
# while building; an installed copy finds every unit's header in one folder (see KXKitInstall.cmake).
function(kx_add_kit_library Target Root)
  set(sources)
  foreach(dir ${KX_UNIT_DIRS})
    file(GLOB dir_sources CONFIGURE_DEPENDS ${Root}/${dir}/*.cpp)
    list(APPEND sources ${dir_sources})
  endforeach()
  add_library(${Target} STATIC ${sources})
  # File output is written behind the caller by a thread of its own.
  find_package(Threads REQUIRED)
  target_link_libraries(${Target} PUBLIC Threads::Threads)
  # Position-independent, so that the design-time package (a shared library) can take it in.
  set_target_properties(${Target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  foreach(dir ${KX_UNIT_DIRS})
    target_include_directories(${Target} PUBLIC $<BUILD_INTERFACE:${Root}/${dir}>)
  endforeach()
endfunction()
