#pragma once

// What the two browsers' remote controls share: JSON messages, each
// command answered by a message of the same id, events between them.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "process.h"
#include "remote.h"

namespace harness {

using Json = nlohmann::json;

class JsonChannel {
  public:
    virtual ~JsonChannel() = default;
    // Sends a command and waits for its answer, within answerBound(); its
    // result, or an exception saying what the browser said instead.
    Json command(const std::string &method, Json params);

  protected:
    // The command's message, whose id the answer gives back.
    virtual Json message(int id, const std::string &method, Json params) = 0;
    virtual void send(const std::string &text) = 0;
    // The next message, waiting until `deadline`; throws after it.
    virtual std::string receive(Clock::time_point deadline) = 0;
    // The answer's result, or "" in `error` with what went wrong.
    virtual Json resultOf(const Json &answer, std::string &error) = 0;

  private:
    int next_ = 0;
};

// Bytes that base64 encodes.
std::string base64Decoded(const std::string &text);

// A PNG in memory, read through a file in `scratch`.
Image pngImage(const std::string &bytes, const std::filesystem::path &scratch);

} // namespace harness
