// What wglGetProcAddress's answers mean, apart from the lookup itself so that
// the rule can be tested on its own.
#pragma once

#include <cstdint>

// Some drivers answer a name they do not know with a small value (-1, 1, 2
// or 3) instead of null; those are no addresses.  True for such an answer
// and for null.
inline bool isWglFailureValue(intptr_t answer)
{
    return answer >= -1 && answer <= 3;
}
