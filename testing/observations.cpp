/*
 * Writes test observations as records to a file descriptor chosen once by OpenChannel. The
 * descriptor and the mode live in two file-scope variables, and Report reads them on each call.
 * While the mode is Off, Report does nothing, so it may be called before OpenChannel or without
 * it.
 */
#include "testing/observations.h"

#include <cstddef>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

int channelFd = -1;
ChannelMode channelMode = ChannelMode::Off;

// Loops because write may take only part of the text; on an error or a write of nothing it stops,
// and the rest of the record is lost.
void WriteAll(const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
#if defined(_WIN32)
        const int written = _write(channelFd, data, static_cast<unsigned>(left));
#else
        const auto written = write(channelFd, data, left);
#endif
        if (written <= 0) {
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

void OpenChannel(int fd, ChannelMode mode) {
    channelFd = fd;
    // A negative descriptor turns the channel off, whatever mode is asked for.
    channelMode = fd < 0 ? ChannelMode::Off : mode;
}

ChannelMode Channel() { return channelMode; }

void Report(std::initializer_list<std::string> fields) {
    if (channelMode == ChannelMode::Off) {
        return;
    }
    std::string line;
    for (const std::string& field : fields) {
        // A tab goes before every field but the first, even after empty fields: {"", "a"} gives a
        // tab and then "a".
        if (!line.empty() || &field != fields.begin()) {
            line += '\t';
        }
        for (char c : field) {
            switch (c) {
                case '\\':
                    line += "\\\\";
                    break;
                case '\t':
                    line += "\\t";
                    break;
                case '\n':
                    line += "\\n";
                    break;
                case '\r':
                    line += "\\r";
                    break;
                default:
                    line += c;
            }
        }
    }
    WriteAll(line + '\n');
}
