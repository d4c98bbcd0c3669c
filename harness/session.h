#pragma once

// A reference model of the viewer's mouse behaviour, written from what the
// viewer is meant to do, and a session that plays each gesture on both the
// real viewer (through XTest) and the model, so that their traces and
// pictures can be compared.

#include <cmath>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "harness.h"
#include "oracle.h"

namespace harness {

struct Model {
    View view;
    int lastX = 0, lastY = 0;
    bool left = false, middle = false, right = false;
    std::vector<std::string> lines;

    static float stored(double value) { return static_cast<float>(value); }

    void writeLine(int x, int y)
    {
        char line[128];
        std::snprintf(line, sizeof line, "mouse x: %d, y:%d left: %s, right:%s, middle:%s", x, y,
                      left ? "down" : "up", right ? "down" : "up", middle ? "down" : "up");
        lines.emplace_back(line);
    }

    // GLUT numbering: 0 left, 1 middle, 2 right, 3 and 4 the wheel; 0 down.
    void button(int glutButton, bool pressed, int x, int y)
    {
        if (glutButton == 0)
            left = pressed;
        if (glutButton == 1)
            middle = pressed;
        if (glutButton == 2)
            right = pressed;
        if (glutButton == 3 || glutButton == 4)
            zoom(glutButton == 3 ? 0.96f : 1.04f, glutButton == 3 ? 0.04f : -0.04f);
        lastX = x, lastY = y;
        writeLine(x, y);
    }

    // The eye becomes eyeWeight * eye + targetWeight * target, unless any
    // component would overflow.
    void zoom(double eyeWeight, double targetWeight)
    {
        float next[3];
        for (int i = 0; i < 3; ++i) {
            next[i] = stored(eyeWeight * view.eye[i] + targetWeight * view.target[i]);
            if (!std::isfinite(next[i]))
                return;
        }
        for (int i = 0; i < 3; ++i)
            view.eye[i] = next[i];
    }

    void drag(int x, int y)
    {
        const int dx = lastX - x, dy = lastY - y;
        lastX = x, lastY = y;
        if (left && !middle && !right) {
            view.yawDegrees = stored(view.yawDegrees - double(0.6f) * dx);
            view.pitchDegrees = stored(view.pitchDegrees - double(0.6f) * dy);
        } else if (left && right && !middle) {
            view.eye[0] = stored(view.eye[0] + double(0.01f) * dx);
            view.eye[1] = stored(view.eye[1] - double(0.01f) * dy);
            view.target[0] = stored(view.target[0] + double(0.01f) * dx);
            view.target[1] = stored(view.target[1] - double(0.01f) * dy);
        }
        writeLine(x, y);
    }
};

// Plays gestures on the viewer and the model alike. X buttons: 1 left,
// 2 middle, 3 right, 4 and 5 the wheel away and toward, 6 and up others.
// With a viewer to await (its output line-buffered), each event waits until
// the viewer has written its line before the next is sent: under a window
// manager that holds the pointer for a moment after a press, a motion sent
// at once could otherwise lend the press its position.
class Session {
  public:
    Session(Display *display, Window window, const Viewer *awaited = nullptr)
        : xtest_(std::make_unique<Pointer>(display, window)), pointer_(*xtest_), awaited_(awaited)
    {
    }
    // Plays through another input, such as a remote VNC client.
    Session(PointerInput &input, const Viewer *awaited) : pointer_(input), awaited_(awaited) {}

    // Where the pointer goes with no button held it must stay in the window:
    // the viewer does not see it, and the next press must land there.
    void moveTo(int x, int y)
    {
        if (x == x_ && y == y_)
            return; // the server reports no movement
        x_ = x, y_ = y;
        pointer_.moveTo(x, y);
        if (!held_.empty()) {
            model.drag(x, y);
            await();
        }
    }
    void press(unsigned xButton)
    {
        pointer_.press(xButton);
        model.button(static_cast<int>(xButton) - 1, true, x_, y_);
        if (xButton <= 3)
            held_.insert(xButton);
        await();
    }
    void release(unsigned xButton)
    {
        pointer_.release(xButton);
        model.button(static_cast<int>(xButton) - 1, false, x_, y_);
        held_.erase(xButton);
        await();
    }
    void notch(unsigned xButton) { press(xButton), release(xButton); }
    // After the window moved on the screen, so that positions stay the window's.
    // The pointer follows, so that it is where it was in the window.
    void windowMoved()
    {
        if (!xtest_)
            return;
        xtest_->locate();
        if (x_ != -100000)
            pointer_.moveTo(x_, y_);
    }
    void sync() { pointer_.sync(); }

    bool anyHeld() const { return !held_.empty(); }
    bool held(unsigned xButton) const { return held_.count(xButton) != 0; }
    int x() const { return x_; }
    int y() const { return y_; }

    Model model;

  private:
    void await()
    {
        if (awaited_) {
            pointer_.flush();
            awaited_->waitForLines(model.lines.size());
        }
    }

    std::unique_ptr<Pointer> xtest_;
    PointerInput &pointer_;
    const Viewer *awaited_;
    std::set<unsigned> held_;
    int x_ = -100000, y_ = -100000;
};

} // namespace harness
