# The Windows build: one console program linked statically, the C and C++
# runtimes included, so that it runs with Windows' own DLLs alone; and the
# same bytes from the same source, so no time stamp in the PE header.
if(MINGW)
  target_link_options(orvex PRIVATE -static -Wl,--no-insert-timestamp)
endif()

# The release's zip: the program, the licences and a note for Windows users.
install(TARGETS orvex RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/data/windows/README.txt
        DESTINATION .)
# freeglut's licence asks for its notice wherever it goes: the cross build
# keeps it beside the library.
if(EXISTS ${FreeGLUT_DIR}/../../../freeglut-COPYING)
  install(FILES ${FreeGLUT_DIR}/../../../freeglut-COPYING DESTINATION .
          RENAME FREEGLUT-COPYING.txt)
endif()
