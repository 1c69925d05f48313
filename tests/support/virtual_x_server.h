// A virtual X server of a test's own (Xvfb), for tests that need a server
// of another kind than the one the test command provides: without GLX, say.
#pragma once

#include "support/child_process.h"

#include <string>
#include <vector>

class VirtualXServer {
public:
    // Starts Xvfb with one screen of `width` x `height` at 24 bits and the
    // given further arguments ("-extension", "GLX", ...).  isRunning() is
    // false when it did not start.
    VirtualXServer(int width, int height, const std::vector<std::string>& arguments);
    // Stops the server.
    ~VirtualXServer();
    VirtualXServer(const VirtualXServer&) = delete;
    VirtualXServer& operator=(const VirtualXServer&) = delete;

    bool isRunning() const { return !display_.empty(); }
    // ":N", for DISPLAY.
    const std::string& display() const { return display_; }
    // What the server wrote to standard error.
    std::string log() const { return childErrorOutput(server_); }

private:
    ChildProcess server_;
    std::string display_;
};
