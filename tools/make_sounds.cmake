# make_sounds FOLDER: synthesises the program's event sounds (new game, pick, move, capture,
# check, skip, the gong and the jeer, and the silent fallback) into FOLDER as 16-bit mono PCM at
# 22050 Hz; make_sounds/speak_words.sh adds the spoken-move words in the same format. Their
# output is committed under res/Sound.
add_executable(make_sounds ${CMAKE_CURRENT_LIST_DIR}/make_sounds/make_sounds.cpp)
