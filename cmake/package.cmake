# The Debian package, made by scripts/package.sh with the "package" preset
# (stripped release build, RALLY_DEBIAN_LAYOUT, prefix /usr). lintian finds no
# error or warning in it; of its notes, "binary-has-unneeded-section .comment"
# stays (CPack's strip keeps the compiler's one-line note), and
# "spelling-error-in-binary nam" is a fragment of the program's text, no word.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantropong)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${RALLY_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "table-tennis game with a ladder of 25 computer opponents")
set(CPACK_PACKAGE_DESCRIPTION "A small table-tennis game on a 320 x 200 picture in 256 palette colours,\n\
with keyboard play and square-wave tones. One player climbs a ladder of 25\n\
computer opponents, two players share one keyboard, or a demo plays itself.\n\
.\n\
The package holds the game, rally, and its speed setting, pacer, which stores\n\
the delay count that the game reads at start.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${RALLY_HOMEPAGE})
# The run-time dependencies (SDL2, libpng, ENet, libminiupnpc and libnatpmp for
# the router helper, libqrencode for the host's QR code) come from the linked
# libraries, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
