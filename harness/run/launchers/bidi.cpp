// Firefox's remote control, WebDriver BiDi over a WebSocket.

#include "bidi.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <random>
#include <stdexcept>

#include "launcher.h"
#include "protocol.h"

namespace harness {

namespace {

// A WebSocket's client side (RFC 6455), text messages only: each frame it
// sends masked, as a client must, and each it reads unmasked.
class WebSocket {
  public:
    WebSocket(int port, const std::string &path)
    {
        socket_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (socket_ < 0 ||
            connect(socket_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
            throw std::runtime_error("no connection to Firefox's remote control on port " +
                                     std::to_string(port));
        // The key only proves to the server that this is a WebSocket client.
        writeAll("GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                 "\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                 "Sec-WebSocket-Key: b3J2ZXgtdG91Y2gta2V5IQ==\r\nSec-WebSocket-Version: 13\r\n\r\n");
        const auto deadline = Clock::now() + answerBound();
        // The answer may come in several pieces, so bytes are gathered until the blank line that
        // ends its headers.
        while (read_.find("\r\n\r\n") == std::string::npos)
            fill(deadline);
        // rfind from position 0 can match only at the very start, so this tests the prefix; 101 is
        // the status that grants the upgrade.
        if (read_.rfind("HTTP/1.1 101", 0) != 0)
            throw std::runtime_error("Firefox's remote control refused the WebSocket: " +
                                     read_.substr(0, read_.find("\r\n")));
        // The read that ended the headers may also have brought the first frame's bytes: only the
        // headers and their four closing bytes go, and the rest waits for take.
        read_.erase(0, read_.find("\r\n\r\n") + 4);
    }
    ~WebSocket() { close(socket_); }
    // The object owns its descriptor, and a copy would close it a second time.
    WebSocket(const WebSocket &) = delete;
    WebSocket &operator=(const WebSocket &) = delete;

    // Builds a single frame: opcode, length, mask, then the masked text. The default opcode 0x1 is
    // text; receive passes 0xA to answer a ping.
    void send(const std::string &text, unsigned char opcode = 0x1)
    {
        std::string frame(1, static_cast<char>(0x80 | opcode)); // the whole message
        const size_t size = text.size();
        // A length below 126 fits the second byte. Above that the byte holds 126 or 127, and the
        // length follows in two or eight bytes, highest first: 300 is written 0xFE, 0x01, 0x2C.
        if (size < 126) {
            frame += static_cast<char>(0x80 | size);
        } else if (size < 65536) {
            frame += static_cast<char>(0x80 | 126);
            for (int shift = 8; shift >= 0; shift -= 8)
                frame += static_cast<char>((size >> shift) & 0xff);
        } else {
            frame += static_cast<char>(0x80 | 127);
            for (int shift = 56; shift >= 0; shift -= 8)
                frame += static_cast<char>((size >> shift) & 0xff);
        }
        unsigned char mask[4];
        for (unsigned char &byte : mask)
            byte = static_cast<unsigned char>(random_() & 0xff);
        frame.append(reinterpret_cast<const char *>(mask), 4);
        // The four mask bytes repeat along the text, and the server applies the same XOR to get it
        // back, so they have to precede the text in the frame.
        for (size_t i = 0; i < size; ++i)
            frame += static_cast<char>(text[i] ^ mask[i % 4]);
        writeAll(frame);
    }

    // The next whole text message; pings are answered on the way.
    std::string receive(Clock::time_point deadline)
    {
        // Gathers the pieces of a message split over several frames. Pings and pongs may come
        // between the pieces, and skipping them leaves what is gathered untouched.
        std::string message;
        for (;;) {
            const std::string header = take(2, deadline);
            const unsigned char first = static_cast<unsigned char>(header[0]);
            std::uint64_t size = static_cast<unsigned char>(header[1]) & 0x7f;
            if (size >= 126) {
                const std::string longer = take(size == 126 ? 2 : 8, deadline);
                // The 126 or 127 was only a marker, so the count starts again from the longer
                // field: bytes 0x01, 0x2C give 1, then 256 + 44 = 300. The unsigned cast keeps a
                // byte of 0x80 or more from spreading its sign over the higher bits.
                size = 0;
                for (const char byte : longer)
                    size = (size << 8) | static_cast<unsigned char>(byte);
            }
            const std::string payload = take(static_cast<size_t>(size), deadline);
            const unsigned opcode = first & 0x0f;
            if (opcode == 0x8)
                throw std::runtime_error("Firefox's remote control closed the WebSocket");
            if (opcode == 0x9) {
                // A pong has to carry the same payload as the ping it answers.
                send(payload, 0xA);
                continue;
            }
            if (opcode == 0xA)
                continue;
            message += payload;
            // The top bit marks a message's last frame; without it the loop goes on to the next
            // piece.
            if (first & 0x80)
                return message;
        }
    }

  private:
    void writeAll(const std::string &bytes)
    {
        for (size_t sent = 0; sent < bytes.size();) {
            // The system may accept only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
            // write to a closed connection into an error, where SIGPIPE would end the harness.
            const ssize_t wrote =
                ::send(socket_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                throw std::runtime_error("Firefox's remote control closed the WebSocket");
            sent += static_cast<size_t>(wrote);
        }
    }
    // Appends whatever one read brings, so callers loop until they have enough.
    void fill(Clock::time_point deadline)
    {
        const auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
        pollfd ready = {socket_, POLLIN, 0};
        // The time left is tested before poll, which takes a negative timeout as no limit at all;
        // a poll that returns 0 has run out of time.
        if (left <= 0 || poll(&ready, 1, static_cast<int>(left)) == 0)
            throw std::runtime_error("Firefox's remote control did not answer in time");
        char chunk[65536];
        const ssize_t got = recv(socket_, chunk, sizeof chunk, 0);
        // An interrupted read adds nothing; the caller's loop calls again with the same deadline.
        if (got < 0 && errno == EINTR)
            return;
        if (got <= 0)
            throw std::runtime_error("Firefox's remote control closed the WebSocket");
        read_.append(chunk, static_cast<size_t>(got));
    }
    // Returns exactly `count` bytes and leaves the surplus in read_ for the next call. A count of
    // 0, as for an empty payload, returns at once without reading.
    std::string take(size_t count, Clock::time_point deadline)
    {
        while (read_.size() < count)
            fill(deadline);
        std::string bytes = read_.substr(0, count);
        read_.erase(0, count);
        return bytes;
    }

    int socket_ = -1;
    // Bytes received but not yet consumed, from the handshake on.
    std::string read_;
    std::minstd_rand random_{std::random_device{}()};
};

// Where Firefox says its Remote Agent listens, once it does.
int listeningPort(const std::filesystem::path &said)
{
    const std::string marker = "WebDriver BiDi listening on ws://127.0.0.1:";
    int port = 0;
    // The file is read afresh at each try, as Firefox may not have written the line yet. atoi
    // stops at the first character that is no digit, and gives 0 while none follows the marker,
    // which keeps the wait going.
    waitUntil(
        [&] {
            const std::string text = readFile(said);
            const auto at = text.find(marker);
            if (at != std::string::npos)
                port = std::atoi(text.c_str() + at + marker.size());
            return port > 0;
        },
        answerBound());
    if (port <= 0)
        throw std::runtime_error("Firefox never said where its remote control listens");
    return port;
}

// Drives the page through JSON commands on the WebSocket. The private overrides at the end shape,
// carry and read the messages, and the public methods are built on command.
class BiDi : public Remote, JsonChannel {
  public:
    // The socket is connected before the body runs, since both commands need it. The session has
    // to exist before anything else is asked; the first context listed is then the page that later
    // commands name.
    BiDi(int port, const std::filesystem::path &scratch) : socket_(port, "/session"), scratch_(scratch)
    {
        command("session.new", {{"capabilities", Json::object()}});
        context_ = command("browsingContext.getTree", Json::object())["contexts"][0]["context"];
    }

    std::string evaluate(const std::string &expression) override
    {
        const Json result = command("script.evaluate", {{"expression", expression},
                                                        {"target", {{"context", context_}}},
                                                        {"awaitPromise", false}});
        // A script that throws still gets an ordinary answer, whose type tells it from a success,
        // so resultOf does not catch it.
        if (result["type"] != "success")
            throw std::runtime_error("the page could not evaluate " + expression + ": " +
                                     result.dump());
        // The expression has to yield a string; other values are not converted.
        return result["result"]["value"].get<std::string>();
    }

    // Each finger is a touch pointer of its own, whose state the session
    // keeps from one call to the next: it lands where it last moved to.
    void touchDown(int finger, double x, double y) override
    {
        // The steps run in order, so the pointer is at the point before it presses.
        act(finger, {move(x, y), {{"type", "pointerDown"}, {"button", 0}}});
    }
    void touchMove(int finger, double x, double y) override { act(finger, {move(x, y)}); }
    // No position is given: the finger lifts where its last move left it.
    void touchUp(int finger) override { act(finger, {{{"type", "pointerUp"}, {"button", 0}}}); }
    std::string touchCannotCancel() const override
    {
        return "WebDriver's actions cannot cancel a touch: a touch pointer only lands, moves "
               "and lifts (input.performActions), and input.releaseActions lifts each finger "
               "with a pointerup, never a pointercancel";
    }
    // Callers are to ask touchCannotCancel first: a text that is not empty is the reason this
    // cannot be done.
    void touchCancel() override { throw std::logic_error(touchCannotCancel()); }
    // It puts a touch on a whole CSS pixel, the nearest.
    double touchLands(double x) const override { return std::floor(x + 0.5); }

    std::string cannotEmulate() const override
    {
        return "a device's screen is emulated with Chromium's DevTools "
               "(Emulation.setDeviceMetricsOverride); Firefox shows it as a window of its size, "
               "its CSS pixel so many of the screen's (layout.css.devPixelsPerPx)";
    }
    void emulate(const DeviceScreen &) override { throw std::logic_error(cannotEmulate()); }
    Image viewport() override
    {
        // The screenshot arrives as base64 text inside the JSON, so it is decoded to the PNG's
        // bytes before pngImage reads it.
        return pngImage(base64Decoded(command("browsingContext.captureScreenshot",
                                              {{"context", context_}})["data"]),
                        scratch_);
    }

  private:
    static Json move(double x, double y)
    {
        // Positions count from the viewport's top left corner, not from the pointer's last place
        // or an element.
        return {{"type", "pointerMove"}, {"x", x}, {"y", y}, {"origin", "viewport"}};
    }
    // Sends one finger's steps as a single input source. The id, such as "finger2" for finger 2,
    // must stay the same from call to call, as it is what ties a later move or lift to the pointer
    // that landed.
    void act(int finger, Json actions)
    {
        command("input.performActions",
                {{"context", context_},
                 {"actions", Json::array({{{"type", "pointer"},
                                           {"id", "finger" + std::to_string(finger)},
                                           {"parameters", {{"pointerType", "touch"}}},
                                           {"actions", std::move(actions)}}})}});
    }

    Json message(int id, const std::string &method, Json params) override
    {
        return {{"id", id}, {"method", method}, {"params", std::move(params)}};
    }
    void send(const std::string &text) override { socket_.send(text); }
    std::string receive(Clock::time_point deadline) override { return socket_.receive(deadline); }
    // Fills `error` only for an answer of type "error" and otherwise leaves it as it was; an
    // answer with no result gives an empty object.
    Json resultOf(const Json &answer, std::string &error) override
    {
        if (answer.value("type", "") == "error")
            error = answer.value("error", "") + ": " + answer.value("message", "");
        return answer.value("result", Json::object());
    }

    WebSocket socket_;
    std::filesystem::path scratch_;
    // The page's browsing context, set once by the constructor and named in evaluations, touches
    // and screenshots.
    std::string context_;
};

} // namespace

std::unique_ptr<Remote> webDriverBiDi(const std::filesystem::path &said,
                                      const std::filesystem::path &scratch)
{
    // The port is awaited first, so nothing connects before Firefox listens.
    return std::make_unique<BiDi>(listeningPort(said), scratch);
}

} // namespace harness
