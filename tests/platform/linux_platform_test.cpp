// The Linux back end's instance marker: an abstract socket whose name is the
// marker's name followed by the user id, so that it keeps one instance per
// user and not one per machine.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace {

const uid_t kNobody = 65534;

// A name of this test process alone, so that a running screensaver on the
// machine does not disturb the test.
std::string testMarkerName(const char* what)
{
    return std::string("K_OPENGL_SCREENSAVER_TEST_") + what + "_" + std::to_string(::getpid());
}

// True when some socket of the machine is bound to the abstract name.
bool abstractNameBound(const std::string& name)
{
    // /proc/net/unix shows an abstract name with '@' for its leading 0.
    std::ifstream table("/proc/net/unix");
    std::string line;
    while (std::getline(table, line)) {
        const size_t at = line.rfind(' ');
        if (at != std::string::npos && line.compare(at + 1, std::string::npos, "@" + name) == 0)
            return true;
    }
    return false;
}

// Another process of the given user that tries to acquire the marker and,
// if it got it, holds it until the holder is released.
class OtherProcess {
public:
    OtherProcess(const std::string& name, uid_t uid)
    {
        int result[2];
        int release[2];
        if (::pipe(result) != 0 || ::pipe(release) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(result[0]);
            ::close(release[1]);
            if (::setresgid(uid, uid, uid) != 0 || ::setresuid(uid, uid, uid) != 0)
                ::_exit(3);
            const char acquired = platform::acquireInstanceMarker(name.c_str()) ? '1' : '0';
            if (::write(result[1], &acquired, 1) != 1)
                ::_exit(4);
            char ignored;
            while (::read(release[0], &ignored, 1) > 0) {
            }
            ::_exit(0);
        }
        ::close(result[1]);
        ::close(release[0]);
        release_ = release[1];
        char acquired = 0;
        if (pid_ > 0 && ::read(result[0], &acquired, 1) == 1)
            answer_ = acquired;
        ::close(result[0]);
    }

    ~OtherProcess()
    {
        if (release_ >= 0)
            ::close(release_);
        if (pid_ > 0)
            ::waitpid(pid_, nullptr, 0);
    }

    OtherProcess(const OtherProcess&) = delete;
    OtherProcess& operator=(const OtherProcess&) = delete;

    // '1' when it acquired the marker, '0' when it was refused, 0 when it
    // could not take the user id or died.
    char answer() const { return answer_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    char answer_ = 0;
};

class LinuxInstanceMarker : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to start a process under another user id";
    }
};

}  // namespace

TEST(LinuxInstanceMarkerName, IsTheNameFollowedByTheUserId)
{
    const std::string name = testMarkerName("NAME");
    ASSERT_TRUE(platform::acquireInstanceMarker(name.c_str()));
    EXPECT_TRUE(abstractNameBound(name + "-" + std::to_string(::getuid())));
    EXPECT_FALSE(abstractNameBound(name)) << "the bare name is left to nobody";
}

TEST(LinuxInstanceMarkerName, LongNameIsCutToWhatFits)
{
    const std::string name = testMarkerName("LONG") + std::string(200, 'x');
    EXPECT_TRUE(platform::acquireInstanceMarker(name.c_str()));
    EXPECT_FALSE(platform::acquireInstanceMarker(name.c_str()));
}

TEST_F(LinuxInstanceMarker, HolderUnderAnotherUserIdDoesNotBlock)
{
    const std::string name = testMarkerName("OTHER_USER");
    OtherProcess nobody(name, kNobody);
    ASSERT_EQ(nobody.answer(), '1') << "the other user gets its marker";
    EXPECT_TRUE(abstractNameBound(name + "-" + std::to_string(kNobody)));
    EXPECT_TRUE(platform::acquireInstanceMarker(name.c_str())) << "a marker of user " << kNobody << " blocks root";
}

TEST_F(LinuxInstanceMarker, HolderUnderTheSameUserIdBlocks)
{
    struct Case {
        uid_t uid;
        const char* what;
    };
    const Case cases[] = {{0, "SAME_ROOT"}, {kNobody, "SAME_NOBODY"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = testMarkerName(c.what);
        OtherProcess holder(name, c.uid);
        ASSERT_EQ(holder.answer(), '1');
        OtherProcess second(name, c.uid);
        EXPECT_EQ(second.answer(), '0') << "a second process of user " << c.uid << " is refused";
    }
}
