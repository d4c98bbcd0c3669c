#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "behaviour.h"
#include "fake_glut.h"
#include "input/mouse.h"
#include "scene/view_state.h"

// Everything written to standard output while it lives.
class CapturedStdout {
  public:
    CapturedStdout() : file_(std::tmpfile())
    {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(fileno(file_), STDOUT_FILENO);
    }
    ~CapturedStdout()
    {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        std::fclose(file_);
    }
    CapturedStdout(const CapturedStdout &) = delete;
    CapturedStdout &operator=(const CapturedStdout &) = delete;

    std::vector<std::string> lines()
    {
        std::fflush(stdout);
        std::rewind(file_);
        std::string text;
        char buffer[4096];
        for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, file_)) > 0;)
            text.append(buffer, got);
        std::fseek(file_, 0, SEEK_END);
        std::vector<std::string> result;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

  private:
    FILE *file_;
    int saved_ = -1;
};

// The handlers from the viewer's starting state. Each call's output is
// captured on its own, so that test failures still reach the terminal.
class Handlers : public testing::Test {
  protected:
    void SetUp() override
    {
        view = startingView;
        redisplayRequests = 0;
        printed.clear();
    }

    void button(int button, int state, int x, int y)
    {
        CapturedStdout output;
        onMouseButton(button, state, x, y);
        for (std::string &line : output.lines())
            printed.push_back(std::move(line));
    }
    void drag(int x, int y)
    {
        CapturedStdout output;
        onMouseDrag(x, y);
        for (std::string &line : output.lines())
            printed.push_back(std::move(line));
    }

    std::vector<std::string> printed; // every status line so far
};

using harness::statusLine;

// GLUT's numbering of buttons and states.
enum { left = 0, middle = 1, right = 2, wheelAway = 3, wheelToward = 4 };
enum { down = 0, up = 1 };
