// The main of every test program: GoogleTest's, except that a run that
// selects no test at all fails, so that a filter or a seed that matches
// nothing cannot pass for a run that checked something.

#include <gtest/gtest.h>

#include <cstdio>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (testing::UnitTest::GetInstance()->test_to_run_count() == 0) {
        std::fprintf(stderr, "No test was run: the filter or the seeds match no test.\n");
        return 1;
    }
    return status;
}
