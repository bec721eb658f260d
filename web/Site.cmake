# The browser build's site (included from apps/ by the web preset): the game as dogbed.js and dogbed.wasm,
# its art, sounds, levels and font packed into dogbed.data, and the page around it from this folder.
add_executable(dogbed ${PROJECT_SOURCE_DIR}/apps/dogbed_main.cpp ${PROJECT_SOURCE_DIR}/apps/WindowProgram.cpp)
# No command-line library: the page passes its own few arguments, which the game reads by hand.
target_link_libraries(dogbed PRIVATE dogbed_scenes dogbed_web dogbed_headless)
set_target_properties(dogbed PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${DOGBED_WEB_SITE})

set(web_dir ${PROJECT_SOURCE_DIR}/web)
file(GLOB_RECURSE web_packed_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/art/*
     ${PROJECT_SOURCE_DIR}/assets/sounds/* ${PROJECT_SOURCE_DIR}/assets/levels/*)
if(NOT DOGBED_FONT_FILE)
  message(FATAL_ERROR "The browser build packs the game's font: install fonts-quicksand or fonts-dejavu-core")
endif()
target_link_options(dogbed PRIVATE
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sFORCE_FILESYSTEM=1
  -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_dogbed_state_json,_dogbed_back,_dogbed_storage_failed,_dogbed_frame_work_ms,_dogbed_cloud_code
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  -sENVIRONMENT=web
  # SDL's web audio calls two of emscripten's library functions (named in a file: their names begin with $);
  # autoResumeAudioContext starts the sound on the first touch or key (browsers refuse audio before one).
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web_dir}/sdl-library-funcs.json"
  # The page's part inside the module: the data folder in the browser's storage, loaded before main.
  "SHELL:--pre-js ${web_dir}/storage.js"
  # What the game reads at run time: the assets below /assets (beside the program, which is at /), the font.
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/art@/assets/art"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/sounds@/assets/sounds"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets/levels@/assets/levels"
  "SHELL:--exclude-file *README.md"
  "SHELL:--preload-file ${DOGBED_FONT_FILE}@/fonts/game.ttf")
set_property(TARGET dogbed APPEND PROPERTY LINK_DEPENDS ${web_dir}/storage.js ${web_dir}/sdl-library-funcs.json ${web_packed_assets} ${DOGBED_FONT_FILE})

# The page, the manifest, the icons and the service worker, whose cache is named after what it caches, so a
# new build replaces the old one on the players' devices.
file(GLOB web_page_files CONFIGURE_DEPENDS ${web_dir}/site/*)
# Every file also compressed beside it (NAME.br, NAME.gz), for servers that send those as they are.
find_program(DOGBED_BROTLI brotli)
find_program(DOGBED_GZIP gzip)
if(NOT DOGBED_BROTLI)
  message(WARNING "no brotli program (apt-get install brotli): the site gets no .br copies")
endif()
add_custom_target(dogbed_site ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${web_dir}/site -DSITE=${DOGBED_WEB_SITE} -DBROTLI=${DOGBED_BROTLI}
          -DGZIP=${DOGBED_GZIP} -P ${web_dir}/WriteSite.cmake
  DEPENDS ${web_page_files} ${web_dir}/WriteSite.cmake
  COMMENT "Writing the site into ${DOGBED_WEB_SITE}"
  VERBATIM)
add_dependencies(dogbed_site dogbed)
