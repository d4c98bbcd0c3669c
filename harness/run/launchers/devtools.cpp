// Chromium's remote control, the DevTools protocol over a pipe.

#include "devtools.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <stdexcept>

#include "launcher.h"
#include "protocol.h"

namespace harness {

namespace {

// Drives the page through JSON messages on two pipes, each message ended by a NUL byte. The
// constructor attaches to the page, and the session it gets is what later commands are addressed
// with.
class DevTools : public Remote, JsonChannel {
  public:
    DevTools(int commands, int answers, const std::filesystem::path &scratch)
        : commands_(commands), answers_(answers), scratch_(scratch)
    {
        // The page's target, once the browser has made it: its window is
        // the only page the start opens.
        std::string target;
        // Kept outside the wait so that the error below can show the last list received.
        Json targets;
        // The pipe may answer before the page exists, so the list is asked for again until it
        // holds one.
        waitUntil(
            [&] {
                targets = command("Target.getTargets", Json::object())["targetInfos"];
                for (const Json &info : targets)
                    if (info["type"] == "page")
                        target = info["targetId"];
                return !target.empty();
            },
            answerBound());
        if (target.empty())
            throw std::runtime_error("Chromium showed no page to attach to, only " + targets.dump());
        // With `flatten` the page's messages share this pipe and are told apart by a sessionId.
        // session_ must be set before the first command outside "Target.", which is the next one.
        session_ = command("Target.attachToTarget", {{"targetId", target}, {"flatten", true}})
                       ["sessionId"];
        command("Emulation.setTouchEmulationEnabled", {{"enabled", true}, {"maxTouchPoints", 5}});
    }
    // The object owns both pipe ends it was given, and closes them here.
    ~DevTools() override
    {
        close(commands_);
        close(answers_);
    }

    std::string evaluate(const std::string &expression) override
    {
        // returnByValue asks for the value itself; an object would otherwise come back as a handle
        // to it in the page.
        const Json result =
            command("Runtime.evaluate", {{"expression", expression}, {"returnByValue", true}});
        // A script that throws is still answered with a result, so the exception is looked for
        // here and not in resultOf.
        if (result.contains("exceptionDetails"))
            throw std::runtime_error("the page could not evaluate " + expression + ": " +
                                     result["exceptionDetails"].dump());
        return result["result"]["value"].get<std::string>();
    }

    // Each event names the points it changes: a start adds them, a move
    // moves them, an end lifts them; the others stay as they are.
    void touchDown(int finger, double x, double y) override { touch("touchStart", finger, x, y); }
    void touchMove(int finger, double x, double y) override { touch("touchMove", finger, x, y); }
    void touchUp(int finger) override
    {
        // Copied, not referenced, since the next line erases the entry they come from.
        const auto [x, y] = fingers_[finger];
        fingers_.erase(finger);
        touch("touchEnd", finger, x, y);
    }
    std::string touchCannotCancel() const override { return ""; }
    void touchCancel() override
    {
        // The event lists no points and ends every touch at once, so no finger's position is kept.
        fingers_.clear();
        command("Input.dispatchTouchEvent", {{"type", "touchCancel"}, {"touchPoints", Json::array()}});
    }
    // Its touch points keep fractions of a CSS pixel.
    double touchLands(double x) const override { return x; }

    std::string cannotEmulate() const override { return ""; }
    void emulate(const DeviceScreen &screen) override
    {
        // Width and height are in CSS pixels, and the scale factor says how many device pixels
        // each one spans: 400 wide at a ratio of 3 is 1200 device pixels.
        command("Emulation.setDeviceMetricsOverride", {{"width", screen.width},
                                                       {"height", screen.height},
                                                       {"deviceScaleFactor", screen.pixelRatio},
                                                       {"mobile", true}});
    }
    Image viewport() override
    {
        return pngImage(base64Decoded(command("Page.captureScreenshot", {{"format", "png"}})["data"]),
                        scratch_);
    }

  private:
    // A point lifts where it last was.
    void touch(const char *type, int finger, double x, double y)
    {
        // Noted for touchUp, whose caller gives no position.
        fingers_[finger] = {x, y};
        command("Input.dispatchTouchEvent",
                {{"type", type}, {"touchPoints", Json::array({{{"id", finger}, {"x", x}, {"y", y}}})}});
    }

    Json message(int id, const std::string &method, Json params) override
    {
        Json message = {{"id", id}, {"method", method}, {"params", std::move(params)}};
        // The browser's own commands go to it, the rest to the page.
        if (method.rfind("Target.", 0) != 0)
            message["sessionId"] = session_;
        return message;
    }
    void send(const std::string &text) override
    {
        // The NUL is part of the framed string's size, so the loop sends it too. JSON escapes
        // control characters, so none can occur inside the text.
        const std::string framed = text + '\0';
        for (size_t sent = 0; sent < framed.size();) {
            // A pipe may take only part of a long message; `sent` marks where the next write
            // resumes.
            const ssize_t wrote = write(commands_, framed.data() + sent, framed.size() - sent);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                throw std::runtime_error("Chromium's remote control closed its pipe");
            sent += static_cast<size_t>(wrote);
        }
    }
    std::string receive(Clock::time_point deadline) override
    {
        for (;;) {
            // Looks at what is already buffered before waiting, as one read can bring several
            // messages. Such a message is returned even when the deadline has passed.
            if (const auto end = read_.find('\0'); end != std::string::npos) {
                std::string text = read_.substr(0, end);
                // The NUL goes with its message; what follows it is the start of the next.
                read_.erase(0, end + 1);
                return text;
            }
            const auto left =
                std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
            pollfd ready = {answers_, POLLIN, 0};
            // The time left is checked first, because poll would wait without limit on a negative
            // timeout.
            if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) == 0)
                throw std::runtime_error("Chromium's remote control did not answer in time");
            char chunk[65536];
            const ssize_t got = read(answers_, chunk, sizeof chunk);
            if (got < 0 && errno == EINTR)
                continue;
            // A read of 0 bytes means that the browser's end is closed.
            if (got <= 0)
                throw std::runtime_error("Chromium's remote control closed its pipe");
            read_.append(chunk, static_cast<size_t>(got));
        }
    }
    Json resultOf(const Json &answer, std::string &error) override
    {
        // The error is an object here, so it is passed on whole as text; the result is then an
        // empty object.
        if (answer.contains("error"))
            error = answer["error"].dump();
        return answer.value("result", Json::object());
    }

    int commands_, answers_;
    std::filesystem::path scratch_;
    std::string session_;
    // Bytes read past the last message returned, possibly only part of the next one.
    std::string read_;
    // The position last sent for each finger, by the number that is also its touch point's id.
    std::map<int, std::pair<double, double>> fingers_;
};

} // namespace

std::unique_ptr<Remote> devTools(int commands, int answers, const std::filesystem::path &scratch)
{
    // Hands both descriptors over to the new object, so the caller must not close them as well.
    return std::make_unique<DevTools>(commands, answers, scratch);
}

} // namespace harness
