# Installs the kit as the CMake package KXKit: the library, every unit's header in include/kx (an
# application includes a unit by its name, as <KXCryptoComp.h>), and the package configuration with
# its version, so that an application writes find_package(KXKit) and links KXKit::kit. The kit's
# programs (kx) go with it into the programs directory.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

function(kx_install_kit Target Root)
  set(headers)
  foreach(dir ${KX_UNIT_DIRS})
    file(GLOB dir_headers ${Root}/${dir}/*.h)
    list(APPEND headers ${dir_headers})
  endforeach()
  set(include_dir ${CMAKE_INSTALL_INCLUDEDIR}/kx)
  set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/KXKit)

  set_target_properties(${Target} PROPERTIES EXPORT_NAME kit)
  target_include_directories(${Target} INTERFACE $<INSTALL_INTERFACE:${include_dir}>)
  install(TARGETS ${Target} EXPORT KXKitTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${headers} DESTINATION ${include_dir})
  install(EXPORT KXKitTargets NAMESPACE KXKit:: DESTINATION ${package_dir})

  configure_package_config_file(${Root}/cmake/KXKitConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/KXKitConfig.cmake INSTALL_DESTINATION ${package_dir})
  write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/KXKitConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/KXKitConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/KXKitConfigVersion.cmake
    DESTINATION ${package_dir})
endfunction()

# Installs the design layer (KXKit::design, its headers beside the kit's) and the design-time
# package (KXKit::CipherPack, a module a host loads at run time) into the same package.
function(kx_install_design LayerTarget PackageTarget Root)
  set_target_properties(${LayerTarget} PROPERTIES EXPORT_NAME design)
  set_target_properties(${PackageTarget} PROPERTIES EXPORT_NAME CipherPack)
  target_include_directories(${LayerTarget} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/kx>)
  install(TARGETS ${LayerTarget} EXPORT KXKitTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(TARGETS ${PackageTarget} EXPORT KXKitTargets LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(FILES ${Root}/DesignIntf.h ${Root}/DesignRegistry.h ${Root}/DesignPackage.h ${Root}/DesignModule.h
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kx)
endfunction()

# Installs a program of the kit (kx) with the package, in the usual directory for programs.
function(kx_install_program Target)
  install(TARGETS ${Target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()
