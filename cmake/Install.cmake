# "cmake --install build --prefix P": the program in P/bin, what ships beside it in
# P/share/hourmark (where the installed program looks, relative to its own folder), and the
# desktop entry and icon that put it in the desktop's menus.
install(TARGETS hourmark RUNTIME DESTINATION bin)
install(DIRECTORY ${CMAKE_BINARY_DIR}/resources/ DESTINATION share/hourmark USE_SOURCE_PERMISSIONS
        PATTERN .keep EXCLUDE)
install(FILES ${CMAKE_BINARY_DIR}/resources/Hourmark.png
        DESTINATION share/icons/hicolor/128x128/apps RENAME hourmark.png)

set(HM_DESKTOP_ENTRY ${CMAKE_BINARY_DIR}/desktop/hourmark.desktop)
install(CODE "set(HM_DESKTOP_TEMPLATE \"${CMAKE_CURRENT_LIST_DIR}/hourmark.desktop.in\")
set(HM_DESKTOP_ENTRY \"${HM_DESKTOP_ENTRY}\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/DesktopEntry.cmake)
install(FILES ${HM_DESKTOP_ENTRY} DESTINATION share/applications)
