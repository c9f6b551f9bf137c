# What the install puts beside the programs (their CMakeLists install those),
# and the Debian package that CPack makes of it all (scripts/package).
include(GNUInstallDirs)

# Installs a copy of source compressed as Debian wants it: best compression,
# no name or time stamp, so the same text always gives the same bytes.
function(velbrin_install_gzipped source destination)
  get_filename_component(name ${source} NAME)
  set(gz ${CMAKE_CURRENT_BINARY_DIR}/${name}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND gzip -9n -c ${CMAKE_CURRENT_SOURCE_DIR}/${source} > ${gz}
    DEPENDS ${source})
  add_custom_target(velbrin_gzip_${name} ALL DEPENDS ${gz})
  install(FILES ${gz} DESTINATION ${destination})
endfunction()

add_subdirectory(desktop)

set(velbrin_docdir ${CMAKE_INSTALL_DATADIR}/doc/velbrin)
install(FILES packaging/copyright DESTINATION ${velbrin_docdir})
velbrin_install_gzipped(packaging/changelog ${velbrin_docdir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velbrin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Velbrin developers <maintainers@velbrin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CD ripper and album-image converter with a Chinese dialog")
set(CPACK_PACKAGE_DESCRIPTION
  "Velbrin reads the audio tracks of a CD, of a disc image, or of an album
image (a cue sheet with its APE, FLAC, WAV, WavPack or TTA audio), and
turns each track into a music file named after its title: MP3 at 256
kbit/s, a small MP3 at 64 kbit/s for phones, FLAC, or Monkey's Audio
(APE). Cue sheets and CD-Text in GBK, Big5 or Unicode fill in the album
and the track titles.

Every file gets a modern tag (ID3v2.3, Vorbis comments or APEv2) with the
full texts, track numbers, cover, lyrics and ReplayGain; MP3 and APE files
also end in the GBK ID3v1 tag that old players read. Each file is written
in full before it replaces an earlier copy. Every track is checked against
the AccurateRip database, and a rip log records the result.

The dialog (velbrin) is in Chinese; velbrin-rip does the same conversion
from the command line.")
# The programs look for their modules in the folder compiled into them, so
# the package must use the prefix the build was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${VELBRIN_WEB_ADDRESS})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Data the programs load that dpkg-shlibdeps cannot see: Qt's Chinese
# translation and the dialog's font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, fonts-wqy-microhei")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
