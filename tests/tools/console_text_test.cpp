// How the harness reads what a console drew (Wine's conhost): the cursor
// moves it sends for blanks become blanks, and any sequence it cannot read
// is kept, visible, rather than lost or fatal to the test that reads it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "terminal.h"

namespace {

struct Drawn {
    const char *name;
    std::string sent;
    std::string shown;
};

void PrintTo(const Drawn &drawn, std::ostream *out)
{
    *out << drawn.name;
}

class ConsoleTextReads : public testing::TestWithParam<Drawn> {};

TEST_P(ConsoleTextReads, WhatTheConsoleDrew)
{
    harness::ConsoleText console;
    EXPECT_EQ(console.feed(GetParam().sent), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Console, ConsoleTextReads,
    testing::Values(Drawn{.name = "PlainText", .sent = "up\r\n", .shown = "up\r\n"},
                    Drawn{.name = "ForwardByOne", .sent = "a\x1b[Cb", .shown = "a b"},
                    Drawn{.name = "ForwardByCount", .sent = "a\x1b[3Cb", .shown = "a   b"},
                    Drawn{.name = "ForwardByWhatIsNoCount",
                          .sent = "a\x1b[1;2Cb",
                          .shown = "a<ESC>[1;2Cb"},
                    Drawn{.name = "ForwardByTooMany",
                          .sent = "\x1b[123456789012345678901C",
                          .shown = "<ESC>[123456789012345678901C"},
                    Drawn{.name = "CursorHidden", .sent = "\x1b[?25lx", .shown = "x"},
                    Drawn{.name = "UnknownSequence", .sent = "\x1b[2J", .shown = "<ESC>[2J"}),
    [](const testing::TestParamInfo<Drawn> &info) { return std::string(info.param.name); });

} // namespace
