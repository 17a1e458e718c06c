# Read by cpack for each generator: the Debian package installs under /usr, where Debian keeps
# libraries in a multiarch folder that GNUInstallDirs picks only for a build configured for /usr.
if(CPACK_GENERATOR STREQUAL "DEB" AND NOT CPACK_DOZEVUV_CONFIGURED_PREFIX STREQUAL "/usr")
  message(WARNING "The build is configured for ${CPACK_DOZEVUV_CONFIGURED_PREFIX}, the package installs "
                  "into /usr: the library goes to /usr/lib, not Debian's multiarch folder. Configure "
                  "with -DCMAKE_INSTALL_PREFIX=/usr for the package.")
endif()
