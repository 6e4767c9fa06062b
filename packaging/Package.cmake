# The Debian package made by `cpack -G DEB` (or `cpack --preset deb`): both programs and everything
# data/ installs, under /usr. The library dependencies come from dpkg-shlibdeps;
# the platform plugins that Qt loads at run time come with libqt6gui6, which it finds.
set(CPACK_PACKAGE_NAME tintbench)
set(CPACK_PACKAGE_VENDOR "Tintbench")
set(CPACK_PACKAGE_CONTACT "Tintbench maintainers <maintainers@tintbench.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for hue files, tables of named 32-colour ramps")
set(CPACK_PACKAGE_DESCRIPTION "Tintbench shows every hue of a hue file as a grid row of 32 swatches, \
renames hues, picks colours on a hue wheel with an intensity/saturation triangle and spreads \
gradients. tintbench-cli exports and imports palette files and reports on hue files without a display.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${PROJECT_HOMEPAGE_URL})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, hicolor-icon-theme")
include(CPack)
