/*
 * Runs Xvfb as a child process and learns the display number it chose from the line it writes on
 * standard output.
 */
#include "support/virtual_x_server.h"

#include <chrono>

using namespace std::chrono_literals;

VirtualXServer::VirtualXServer(int width, int height, const std::vector<std::string>& arguments)
{
    // Xvfb picks a free display number and writes it once it takes
    // connections.
    std::vector<std::string> command {"-displayfd", "1", "-screen", "0",
                                      std::to_string(width) + "x" + std::to_string(height) + "x24",
                                      "-nolisten", "tcp"};
    command.insert(command.end(), arguments.begin(), arguments.end());
    server_ = startChild("Xvfb", command, true);
    std::string number;
    // Waits up to 20 s for that line; a missing or empty one leaves display_ empty, so isRunning()
    // is false.
    if (server_.pid > 0 && readChildLine(server_, &number, 20s) && !number.empty())
        display_ = ":" + number;
}

VirtualXServer::~VirtualXServer()
{
    stopChild(server_);
}
