# The Debian package through CPack: scripts/package.sh configures a Release build and runs cpack.
# Dependencies come from the binaries (dpkg-shlibdeps), so they name the Qt 6 libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voskar-cfg)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Voskar")
set(CPACK_PACKAGE_CONTACT "${VOSKAR_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the Voskar model-railway route controller")
# CPack puts every line below the summary, one blank-prefixed line each, "." for an empty one.
set(CPACK_PACKAGE_DESCRIPTION [=[
Voskar CFG configures the Voskar module, the small controller that sets train
and shunting routes in one throat of a model-railway station, from a PC wired
to it over RS-232. It defines up to 64 routes, sets the module's peripherals,
keeps configurations in text files, reads, verifies and stores the module,
drives its outputs by hand, watches its inputs live and plays the partner
module. The tool speaks Czech, as the module's users do.

The package holds the window (voskar-cfg), the same configuration data and
module link for scripts and terminals (voskar-cli), and a stand-in module on
a pseudo-terminal for trying the tool without hardware
(voskar-virtual-module).]=])
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VOSKAR_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://voskar.cz/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own dialogs speak Czech with these; the tool works without them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
