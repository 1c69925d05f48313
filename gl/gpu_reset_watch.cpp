#include "gl/gpu_reset_watch.h"

GpuResetWatch::GpuResetWatch()
{
    PFNGLGETGRAPHICSRESETSTATUSPROC query = glGetGraphicsResetStatus;
    if (!query)
        query = glGetGraphicsResetStatusARB;
    if (!query || !glGetIntegerv)
        return;
    // A context made without reset notification may never report a reset:
    // its status means nothing.
    GLint strategy = 0;
    glGetIntegerv(GL_RESET_NOTIFICATION_STRATEGY, &strategy);
    if (strategy == GL_LOSE_CONTEXT_ON_RESET)
        resetStatus_ = query;
}

bool GpuResetWatch::contextLost() const
{
    return resetStatus_ && resetStatus_() != GL_NO_ERROR;
}
