# The web build: the program compiled to WebAssembly as a static site in build-web/site/, made
# by `emcmake cmake -S . -B build-web -G Ninja` and `cmake --build build-web --target site`.
# Included from the root CMakeLists.txt under emcmake, after the core libraries.

# Of the operating system's services a browser has the files (emscripten's file system in
# memory, kept in IndexedDB by the page), the clock, the console font and the filter of text
# written outside the screen; no printer ports, signals or child programs (the browser back end
# answers the files' checks for signals itself).
quillfern_library(quillfern_os src/platform/os quillfern_files SOURCES
  src/platform/os/built_in_pause.cpp
  src/platform/os/clock.cpp
  src/platform/os/file_mode.cpp
  src/platform/os/file_replacement.cpp
  src/platform/os/font_file.cpp
  src/platform/os/os_errors.cpp
  src/platform/os/posix_file_service.cpp
  src/platform/os/visible_text.cpp)

quillfern_library(quillfern_browser src/platform/browser quillfern_os)

set(site_directory ${CMAKE_BINARY_DIR}/site)

add_executable(quillfern src/app/browser_main.cpp)
target_link_libraries(quillfern PRIVATE quillfern_screens quillfern_browser)
set_target_properties(quillfern PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${site_directory}
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/web/compile_on_load.js)
# Asyncify lets the program's blocking waits yield to the browser; its stack must hold the
# deepest wait (a line entry inside the dialogue inside the menu). The page calls the entry and
# the key handler and the two questions it may ask while the program waits (unsaved work, a
# file checked as a budget), and reaches the file system to fill and download from it. The glue
# begins with the hint to compile all its functions as it loads (web/compile_on_load.js).
target_link_options(quillfern PRIVATE
  -O2
  -sASYNCIFY
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1
  --extern-pre-js ${CMAKE_SOURCE_DIR}/web/compile_on_load.js
  "-sEXPORTED_FUNCTIONS=['_quillfernRun','_quillfernKeyDown','_quillfernTypeText','_quillfernUnsaved','_quillfernCheckBudget','_malloc','_free']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall','FS','stringToUTF8','UTF8ToString']")

# The page, the help text and the console font beside the program. The font is the system's
# (GPL, so served as its own file, not compiled in), unpacked here because the browser build
# has no zlib.
set(console_font /usr/share/consolefonts/default8x16.psf.gz)
set(page_files index.html manifest.webmanifest icon-192.png icon-512.png)
# The page's scripts and style sheets are kept apart by what they do, each after those it builds
# on, and served as one script and one style sheet, so that a first visit waits for as few files
# as can be; the script begins with the hint to compile all its functions as it loads.
set(page_scripts compile_on_load.js layout.js screen_mirror.js touch_input.js key_routing.js
  offline.js notice.js storage.js budget_open.js page.js)
set(page_styles style.css layout.css)
set(site_files ${site_directory}/default8x16.psf ${site_directory}/READAT.TXT)
add_custom_command(OUTPUT ${site_directory}/default8x16.psf
  COMMAND ${CMAKE_COMMAND} -E make_directory ${site_directory}
  COMMAND sh -c "gzip -dc \"$1\" > \"$2\"" sh ${console_font} ${site_directory}/default8x16.psf
  DEPENDS ${console_font}
  COMMENT "Unpacking the console font into the site"
  VERBATIM)
add_custom_command(OUTPUT ${site_directory}/READAT.TXT
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/READAT.TXT ${site_directory}/READAT.TXT
  DEPENDS ${CMAKE_SOURCE_DIR}/READAT.TXT)
foreach(file IN LISTS page_files)
  add_custom_command(OUTPUT ${site_directory}/${file}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${file} ${site_directory}/${file}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${file})
  list(APPEND site_files ${site_directory}/${file})
endforeach()
foreach(bundle IN ITEMS page.js style.css)
  if(bundle STREQUAL "page.js")
    set(parts ${page_scripts})
  else()
    set(parts ${page_styles})
  endif()
  list(TRANSFORM parts PREPEND ${CMAKE_SOURCE_DIR}/web/)
  add_custom_command(OUTPUT ${site_directory}/${bundle}
    COMMAND sh -c "out=\"$1\"; shift; cat \"$@\" > \"$out\"" sh ${site_directory}/${bundle} ${parts}
    DEPENDS ${parts}
    VERBATIM)
  list(APPEND site_files ${site_directory}/${bundle})
  list(APPEND page_files ${bundle})
endforeach()
# The service worker keeps every file of the site for use offline, the program's among them.
set(kept_files default8x16.psf READAT.TXT quillfern.js quillfern.wasm ${page_files})
add_custom_command(OUTPUT ${site_directory}/sw.js
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/web/sw.js -DOUTPUT=${site_directory}/sw.js
    -DSITE=${site_directory} "-DFILES=${kept_files}" -P ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
  DEPENDS quillfern ${site_files} ${CMAKE_SOURCE_DIR}/web/sw.js
    ${CMAKE_SOURCE_DIR}/web/service_worker.cmake
  COMMENT "Writing the site's service worker"
  VERBATIM)
list(APPEND site_files ${site_directory}/sw.js)
add_custom_target(site ALL DEPENDS quillfern ${site_files})

# The site as one archive for any web server, made the same way every time (names sorted, no
# owners or times): quillfern-web-RELEASE.tar.gz, holding site/.
set(site_tarball ${CMAKE_BINARY_DIR}/quillfern-web-${QUILLFERN_RELEASE}.tar.gz)
add_custom_command(OUTPUT ${site_tarball}
  COMMAND sh -c "tar --sort=name --owner=0 --group=0 --numeric-owner --mtime=@0 -C \"$1\" -cf - site | gzip -9n > \"$2\"" sh ${CMAKE_BINARY_DIR} ${site_tarball}
  DEPENDS site ${site_files}
  COMMENT "Packing the site"
  VERBATIM)
add_custom_target(site_tarball DEPENDS ${site_tarball})
