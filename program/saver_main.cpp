/*
 * Three entry points share one start-up: each builds the global `commandLine` from the text after
 * the program name, then either runs the frame loop over a global `saverApp` or hands over to the
 * Wayland saver. The hosted and Wayland paths skip the single-instance check.
 */
#include "program/saver_main.h"

#include "about/about_window.h"
#include "app/command_line.h"
#include "app/frame_loop.h"
#include "app/saver_app.h"
#include "app/wayland_saver.h"

int saverMain(const char* text, void* moduleInstance, int showCommand)
{
    commandLine = new CommandLine(text);

    if (commandLine->mode == Preview || commandLine->mode == Default) {
        // Only Preview and Default runs check for another instance; a zero answer ends this one
        // with exit code 0 before any window exists.
        if (commandLine->checkSingleInstance() == 0)
            return 0;
    }

    if (commandLine->mode == Configure) {
        new AboutWindow(moduleInstance, showCommand);
        return 0;
    }

    saverApp = new SaverApp(commandLine);
    runFrameLoop();
    return 0;
}

int saverHostMain(platform::NativeWindow window, int32_t frameDelayMicroseconds, const char* text)
{
    commandLine = new CommandLine(text);
    // Set after parsing, so the host's mode, window and delay override anything the text itself
    // said.
    commandLine->mode = Preview;
    commandLine->windowHandle = static_cast<int32_t>(window);  // X ids fit in 29 bits
    commandLine->hostControlled = true;
    commandLine->frameDelayMicroseconds = frameDelayMicroseconds;

    saverApp = new SaverApp(commandLine);
    runFrameLoop();
    return 0;
}

int saverWaylandMain(bool background, const char* text, std::string* error)
{
    commandLine = new CommandLine(text);
    return runWaylandSaver(background ? platform::WaylandLayer::Background : platform::WaylandLayer::Overlay, error);
}
