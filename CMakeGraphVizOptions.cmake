# What `cmake --graphviz` draws: our libraries and programs and what they
# link, without the tests and their helpers, and one file only.
set(GRAPHVIZ_GRAPH_NAME "Quendral Screensaver libraries")
set(GRAPHVIZ_IGNORE_TARGETS "_tests$" "^program_tests$" "^quendral_test" "^quendral_program_test_support$"
    "^quendral_win32_test_window$" "^quendral_broken_shader_resources$" "^quendral-screensaver-broken-shader$"
    "^foreign_window_host$" "^preview_host$" "^gtest" "^GTest" "^quendral_warnings$")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
