# "cmake --install" lays out qvl as a desktop program: a program folder PREFIX/lib/qvl holding everything
# qvl keeps beside itself (the programs, the language files, the icon, and later its settings, its SQLite
# database and what an update downloads), links in PREFIX/bin, the desktop entry pointing at the program
# and the icon in the desktop's icon theme. The program folder has to stay writable by its user: settings
# and updates are written there, so install into a prefix of the user's own (for example ~/.local).
set(QVL_PROGRAMOVA_SLOZKA "lib/qvl")

install(TARGETS qvl qvlctl RUNTIME DESTINATION ${QVL_PROGRAMOVA_SLOZKA})
install(FILES ${QVL_LNG_FILES} DESTINATION ${QVL_PROGRAMOVA_SLOZKA}/lng)
install(FILES ${CMAKE_SOURCE_DIR}/resources/ikony/qvl.svg DESTINATION ${QVL_PROGRAMOVA_SLOZKA})

install(FILES ${CMAKE_SOURCE_DIR}/resources/ikony/qvl.svg DESTINATION share/icons/hicolor/scalable/apps)
foreach(n 16 22 24 32 48 64 128 256)
    install(FILES ${CMAKE_SOURCE_DIR}/resources/ikony/qvl-${n}.png
            DESTINATION share/icons/hicolor/${n}x${n}/apps RENAME qvl.png)
endforeach()

# The links and the desktop entry name the program folder of the prefix given at install time, which
# "cmake --install --prefix" may change after configuring; the entry's Exec is that absolute path, so a
# menu starts the program whether or not PREFIX/bin is on the PATH.
install(CODE "
    set(_slozka \"\${CMAKE_INSTALL_PREFIX}/${QVL_PROGRAMOVA_SLOZKA}\")
    set(_koren \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(MAKE_DIRECTORY \"\${_koren}/bin\" \"\${_koren}/share/applications\")
    foreach(_program qvl qvlctl)
        message(STATUS \"Installing: \${_koren}/bin/\${_program}\")
        file(CREATE_LINK \"../${QVL_PROGRAMOVA_SLOZKA}/\${_program}\" \"\${_koren}/bin/\${_program}\" SYMBOLIC)
    endforeach()
    file(READ \"${CMAKE_SOURCE_DIR}/resources/qvl.desktop\" _zaznam)
    string(REGEX REPLACE \"\\nExec=[^\\n]*\" \"\\nExec=\\\"\${_slozka}/qvl\\\"\" _zaznam \"\${_zaznam}\")
    message(STATUS \"Installing: \${_koren}/share/applications/qvl.desktop\")
    file(WRITE \"\${_koren}/share/applications/qvl.desktop\" \"\${_zaznam}\")
")
