// Where the tests of the real .scr under Wine find the cross build: in
// QUENDRAL_WINDOWS_BUILD (set by tools/run_wine_tests.sh), else in the
// source tree's build/windows.
#pragma once

#include <cstdlib>
#include <string>

inline std::string windowsBuild()
{
    const char* directory = std::getenv("QUENDRAL_WINDOWS_BUILD");
    return directory ? directory : QUENDRAL_DEFAULT_WINDOWS_BUILD;
}

inline std::string saverPath()
{
    return windowsBuild() + "/program/QuendralScreensaver.scr";
}
