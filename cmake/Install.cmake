# Where an installed Quarrow puts its files (the GNU layout under the install prefix), the man page and
# shell completions made from the command line's option table, and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

# quarrow-docs writes the man page and the completion scripts from the option table that also gives
# "quarrow extract --help", so the three cannot drift apart. It runs at build time and is not installed.
add_executable(quarrow-docs tools/quarrow-docs.cpp)
target_link_libraries(quarrow-docs PRIVATE quarrow_cli quarrow_warnings)
set(QUARROW_DOCS_DIR ${PROJECT_BINARY_DIR}/docs)
set(QUARROW_DOCS ${QUARROW_DOCS_DIR}/quarrow.1 ${QUARROW_DOCS_DIR}/quarrow.bash ${QUARROW_DOCS_DIR}/_quarrow
                 ${QUARROW_DOCS_DIR}/quarrow.fish)
find_program(GZIP_PROGRAM gzip REQUIRED)
add_custom_command(OUTPUT ${QUARROW_DOCS} ${QUARROW_DOCS_DIR}/quarrow.1.gz
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${QUARROW_DOCS_DIR}
                   # A sanitizer build must not fail the build over the leaks a short-lived tool leaves.
                   COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0 $<TARGET_FILE:quarrow-docs>
                           ${PROJECT_VERSION} ${QUARROW_DOCS_DIR}
                   # Man pages are installed compressed; -n keeps the archive free of the build's time.
                   COMMAND ${GZIP_PROGRAM} -9nf -k ${QUARROW_DOCS_DIR}/quarrow.1
                   DEPENDS quarrow-docs
                   COMMENT "Writing the man page and the shell completions")
add_custom_target(quarrow_docs ALL DEPENDS ${QUARROW_DOCS} ${QUARROW_DOCS_DIR}/quarrow.1.gz)

# The release the metainfo names.
set(QUARROW_RELEASE_DATE 2026-12-13)
set(QUARROW_APP_ID example.quarrow.quarrow)
configure_file(resources/${QUARROW_APP_ID}.metainfo.xml.in ${PROJECT_BINARY_DIR}/${QUARROW_APP_ID}.metainfo.xml @ONLY)

# A release build's programs carry no symbols (a debugging build keeps them; cpack strips its copy).
target_link_options(quarrow PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
target_link_options(quarrow-window PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)

install(TARGETS quarrow RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The window's program is started by "quarrow" only, so it stays out of the command path.
install(TARGETS quarrow-window RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/quarrow)
# Data the program looks for in <prefix>/share/quarrow/ (see DataFolders).
install(DIRECTORY resources/Samples/ DESTINATION ${CMAKE_INSTALL_DATADIR}/quarrow/Samples)
# The guide the general help opens; in the data folder, where a system that drops /usr/share/doc keeps it.
install(FILES README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/quarrow)
install(FILES resources/quarrow.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/${QUARROW_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES resources/quarrow.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size IN ITEMS 48 128 256)
    install(FILES resources/icons/quarrow-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME quarrow.png)
endforeach()
install(FILES ${QUARROW_DOCS_DIR}/quarrow.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUARROW_DOCS_DIR}/quarrow.bash DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
        RENAME quarrow)
install(FILES ${QUARROW_DOCS_DIR}/_quarrow DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${QUARROW_DOCS_DIR}/quarrow.fish DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# Debian's policy asks for the copyright (in its machine-readable form) and the changelog beside every
# package. The changelog's one entry is this version's, so that it always names the version packaged.
execute_process(COMMAND date -u -R -d ${QUARROW_RELEASE_DATE} OUTPUT_VARIABLE QUARROW_RELEASE_DATE_RFC2822
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
configure_file(resources/debian/changelog.in ${QUARROW_DOCS_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${QUARROW_DOCS_DIR}/changelog.gz
                   COMMAND ${GZIP_PROGRAM} -9nf -k ${QUARROW_DOCS_DIR}/changelog
                   DEPENDS ${QUARROW_DOCS_DIR}/changelog
                   COMMENT "Compressing the changelog")
add_custom_target(quarrow_changelog ALL DEPENDS ${QUARROW_DOCS_DIR}/changelog.gz)
install(FILES resources/debian/copyright ${QUARROW_DOCS_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quarrow)

# The Debian package: quarrow_<version>_<arch>.deb, its Depends taken from the libraries the program links
# (dpkg-shlibdeps), the spreadsheet program only suggested since only "Save Results As Excel File" needs it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quarrow)
set(CPACK_PACKAGE_VENDOR "Team Dervane")
set(CPACK_PACKAGE_CONTACT "Team Dervane <support@quarrow.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "extract text from many files at once with regular expressions")
# cpack puts the summary first and indents this text below it.
set(CPACK_PACKAGE_DESCRIPTION
    "Quarrow runs a list of PCRE2 regular expressions over a list of text files\n\
and lists the text of every match. The results can be saved as padded text,\n\
copied or opened as a spreadsheet workbook. A desktop window and a command\n\
line (quarrow extract) share the same extraction.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The spreadsheet library is loaded when first needed, so the libraries the programs link do not name it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libxlsxwriter4")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libreoffice-calc | gnumeric")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
include(CPack)
