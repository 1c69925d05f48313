// Tells whether the current context has been lost to a GPU reset.
//
// The program asks for a context that loses itself on a reset.  After one,
// every OpenGL call does nothing, so the frame loop asks once per frame and
// ends.  Where the driver offers no reset status, or the context was made
// without reset notification, the watch never reports a loss.
#pragma once

#include "gl/gl_api.h"

class GpuResetWatch {
public:
    // Looks once at what the current context offers: glGetGraphicsResetStatus
    // (or glGetGraphicsResetStatusARB where only that one is found), used only
    // when the context reports the lose-context-on-reset strategy.  Needs the
    // entry points loaded.
    GpuResetWatch();

    // Whether the context can tell of a reset at all.
    bool watching() const { return resetStatus_ != nullptr; }

    // Reads the reset status: true once a reset, caused by this context or by
    // another, has been reported.  Always false when not watching.
    bool contextLost() const;

private:
    PFNGLGETGRAPHICSRESETSTATUSPROC resetStatus_ = nullptr;
};
