/*
 * Turns either piped lines or plain arguments into the three login fields. fromCommandLine() only
 * does the waiting: a helper thread collects the raw bytes, and parse() then does the splitting
 * without touching the stream. A value that did not arrive comes out as an empty string.
 */
#include "updater/updaterarguments.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {
const QString kStdinOption = QStringLiteral("-stdin");
constexpr int kMaxLines = 3;
constexpr int kMaxLineLength = 4096;
} // namespace

UpdaterArguments UpdaterArguments::parse(const QStringList& arguments, const QByteArray& input)
{
    UpdaterArguments result;
    if (arguments.contains(kStdinOption)) {
        QList<QByteArray> lines = input.split('\n');
        for (QByteArray& line : lines) {
            if (line.endsWith('\r'))
                line.chop(1);
        }
        // value() gives an empty array past the end, so "anna\n" yields user anna with an empty
        // password and server.
        result.user = QString::fromUtf8(lines.value(0));
        result.password = QString::fromUtf8(lines.value(1));
        result.server = QString::fromUtf8(lines.value(2));
    } else if (arguments.size() >= 4) {
        result.user = arguments.at(1);
        result.password = arguments.at(2);
        result.server = arguments.at(3);
    }
    return result;
}

UpdaterArguments UpdaterArguments::fromCommandLine(const QStringList& arguments, FILE* input, int timeoutMs)
{
    if (!arguments.contains(kStdinOption))
        return parse(arguments, {});
    // The reading thread may stay blocked on a pipe nobody closes; it owns its own state and
    // ends with the program.
    auto promise = std::make_shared<std::promise<QByteArray>>();
    // Unlike a future from std::async, one taken from a promise does not block in its destructor,
    // so the return after a timeout is immediate.
    std::future<QByteArray> lines = promise->get_future();
    std::thread([promise, input] {
        QByteArray text;
        char buffer[kMaxLineLength];
        for (int i = 0; i < kMaxLines && std::fgets(buffer, sizeof buffer, input); ++i)
            text += buffer;
        promise->set_value(text);
    }).detach();
    if (lines.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready)
        return parse(arguments, {});
    return parse(arguments, lines.get());
}
