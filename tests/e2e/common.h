#pragma once

#include <gtest/gtest.h>

#include <string>

// The running test's name, fit for a file name.
inline std::string testName()
{
    const auto *info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    for (char &c : name)
        if (c == '/')
            c = '_';
    return name;
}
