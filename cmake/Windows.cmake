# The Windows build: one console program linked statically, the C and C++
# runtimes included, so that it runs with Windows' own DLLs alone; and the
# same bytes from the same source, so no time stamp in the PE header.
target_link_options(orvex PRIVATE -static -Wl,--no-insert-timestamp)

# The release's zip: the program, the licences and a note for Windows users.
install(TARGETS orvex RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/data/windows/README.txt
        DESTINATION .)
install(FILES ${FreeGLUT_DIR}/../../../freeglut-COPYING DESTINATION . RENAME FREEGLUT-COPYING.txt)
