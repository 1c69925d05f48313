// "/c" on Linux: there is no settings dialog to open the About window from,
// so it prints the product title and the About lines on standard output.
#include "about/about_window.h"

#include <gtest/gtest.h>

#include <string>

TEST(LinuxAboutWindow, PrintsTheTitleAndTheAboutLinesWithoutCarriageReturns)
{
    ::testing::internal::CaptureStdout();
    AboutWindow window(nullptr, 0);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "Quendral Screensaver\n\n"
              "Copyright 2025-2026 Quendral. All rights reserved.\n"
              "Free screensavers at https://quendral.example.com\n"
              "Write to us: support@quendral.example.com\n");
    EXPECT_STREQ(window.title, "About");
    EXPECT_STREQ(window.buttonText, "Visit website");
}
