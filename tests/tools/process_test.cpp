// How the harness hands a child a descriptor: the one it is given as 3
// reaches it whatever number it had here, 3 itself included, where dup2
// would do nothing and leave it to close at exec.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "process.h"

namespace {

using harness::milliseconds;

struct Kept {
    const char *name;
    int number; // the descriptor's number in the test process
};

void PrintTo(const Kept &kept, std::ostream *out)
{
    *out << kept.name;
}

// What a child wrote on a pipe, once it has ended and our end for writing is shut.
std::string drain(int fd)
{
    std::string said;
    char buffer[64];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<size_t>(got));
    return said;
}

class KeptDescriptor : public testing::TestWithParam<Kept> {};

TEST_P(KeptDescriptor, ReachesTheChildAsThree)
{
    const int number = GetParam().number;
    int ends[2];
    ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
    // Whatever held the number here is set aside and put back after.
    const int aside = fcntl(number, F_DUPFD_CLOEXEC, 100);
    // Close-on-exec, as the harness makes every pipe it hands on.
    ASSERT_EQ(dup3(ends[1], number, O_CLOEXEC), number);
    close(ends[1]);

    harness::Child child({"sh", "-c", "echo kept >&3"}, {}, "/dev/null", "/dev/null", number);
    const harness::ExitStatus status = child.wait(milliseconds(60000));
    close(number);
    if (aside >= 0) {
        dup3(aside, number, 0);
        close(aside);
    }
    EXPECT_TRUE(status.exited && status.code == 0) << "the child's " << status.describe();
    EXPECT_EQ(drain(ends[0]), "kept\n");
    close(ends[0]);
}

INSTANTIATE_TEST_SUITE_P(Child, KeptDescriptor,
                         testing::Values(Kept{.name = "AlreadyThree", .number = 3},
                                         Kept{.name = "AnyOther", .number = 20}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
