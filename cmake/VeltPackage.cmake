# Install rules and the Debian package (scripts/package). The version is the project's.
include(GNUInstallDirs)

install(TARGETS veltmaster veltsim prodserver RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

set(VELT_RESOURCES ${PROJECT_SOURCE_DIR}/resources)
set(VELT_GENERATED ${PROJECT_BINARY_DIR}/package)
install(FILES ${VELT_RESOURCES}/veltmaster.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VELT_RESOURCES}/icons/veltmaster.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 24 32 48 64 128 256)
    install(FILES ${VELT_RESOURCES}/icons/png/${size}x${size}/veltmaster.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

configure_file(${VELT_RESOURCES}/veltmaster.metainfo.xml
               ${VELT_GENERATED}/ru.velt.veltmaster.metainfo.xml @ONLY)
install(FILES ${VELT_GENERATED}/ru.velt.veltmaster.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Manual pages and the changelog carry the version and go in compressed, as Debian asks
# (gzip -n: no name or time stamp, so that builds are reproducible).
find_program(GZIP_PROGRAM gzip REQUIRED)
set(velt_compressed)
function(velt_gzip source output)
    configure_file(${source} ${output} @ONLY)
    add_custom_command(OUTPUT ${output}.gz
                       COMMAND ${GZIP_PROGRAM} -9nf -k ${output}
                       DEPENDS ${output} VERBATIM)
    set(velt_compressed ${velt_compressed} ${output}.gz PARENT_SCOPE)
endfunction()
foreach(program veltmaster veltsim prodserver)
    velt_gzip(${VELT_RESOURCES}/man/${program}.1 ${VELT_GENERATED}/${program}.1)
    install(FILES ${VELT_GENERATED}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
velt_gzip(${VELT_RESOURCES}/debian/changelog ${VELT_GENERATED}/changelog)
add_custom_target(velt_package_files ALL DEPENDS ${velt_compressed})
install(FILES ${VELT_GENERATED}/changelog.gz ${VELT_RESOURCES}/debian/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/veltmaster)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veltmaster)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "VeltMaster maintainers <veltmaster@velt.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bench program for the GSM adapter boards of gas meters")
# The synopsis is the summary above; CPack indents these lines itself.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "VeltMaster sets up and checks the GSM adapter boards of household gas
meters on a production bench: the board link over a serial port or a
serial-to-network bridge, parameters, clock, board checks, archives, the
verdicts recorded on the maker's production server over HTTPS, and barcode
labels printed through CUPS.
.
The package also holds the board simulator veltsim and the production
server simulator prodserver.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://velt.example/veltmaster)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its platform plugins at run time: dpkg-shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
