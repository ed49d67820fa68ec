/*
 * Helpers of the checker's runner that read and write files, split and unescape tab-separated
 * records, and quote text for CMake, JSON and a ";"-separated grades row. Each filesystem call
 * takes an error_code, so these functions report failure only by their results: an empty string,
 * false, or nothing. Fields undoes Escape, so a value escaped and joined with tabs comes back
 * unchanged.
 */
#include "verificador/juiz/texto.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace juiz {

std::string ReadFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return "";
    }
    std::string text;
    char block[65536];
    // Reads 64 KiB blocks until the limit is reached, so the text can pass it by up to one block;
    // the resize below cuts it back. For example, a limit of 100000 reads 131072 bytes and keeps
    // 100000. The final short read sets failbit, but gcount still gives its byte count.
    while (text.size() < limit && in.read(block, sizeof block).gcount() > 0) {
        text.append(block, static_cast<std::size_t>(in.gcount()));
    }
    if (text.size() > limit) {
        text.resize(limit);
    }
    return text;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::error_code error;
    std::filesystem::remove(path, error);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out.flush());
}

bool AppendFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << text;
    return static_cast<bool>(out.flush());
}

bool MakeDirectories(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // Success means a directory is there afterwards, so a directory that already existed also
    // counts.
    return std::filesystem::is_directory(path, error);
}

void RemoveTree(const std::string& path) {
    std::error_code error;
    std::filesystem::remove_all(path, error);
}

// There is always at least one part: "" gives {""}, and "a,,b" gives {"a","","b"}. When find
// returns npos, substr takes the rest of the text.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        parts.push_back(text.substr(start, at - start));
        if (at == std::string::npos) {
            return parts;
        }
        start = at + 1;
    }
}

// Starts with one empty field, so an empty line yields one empty field. A raw '\r' from a CRLF
// line is dropped. An unknown escape keeps the escaped character ("\x" becomes "x"). A backslash
// at the very end is kept as it is.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < line.size(); i++) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\' && i + 1 < line.size()) {
            const char next = line[++i];
            fields.back() += next == 't' ? '\t' : next == 'n' ? '\n' : next == 'r' ? '\r' : next;
        } else if (c != '\r') {
            fields.back() += c;
        }
    }
    return fields;
}

std::string Escape(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

std::string Bracket(std::string text) {
    // CMake holds no NUL byte in a string.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    // The closing bracket must be the first one: a text that holds "]]", or
    // that ends in "]", takes more "=".
    std::string equals;
    // For "a]", the empty equals finds "]]" at 1 rather than at 2, so one "=" is added. Then "]=]"
    // first occurs at 2, giving "[=[a]]=]".
    while ((text + "]" + equals + "]").find("]" + equals + "]") != text.size()) {
        equals += '=';
    }
    // A line break right after the opening bracket is dropped by CMake.
    const std::string lead = !text.empty() && text[0] == '\n' ? "\n" : "";
    return "[" + equals + "[" + lead + text + "]" + equals + "]";
}

std::string Json(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (c == '\n') {
            quoted += "\\n";
        } else if (c == '\r') {
            quoted += "\\r";
        } else if (c == '\t') {
            quoted += "\\t";
        } else if (byte < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

std::string Trim(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    // The unsigned char cast keeps isspace defined for bytes above 0x7f. A text of only spaces
    // gives "".
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])) != 0) {
        first++;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])) != 0) {
        last--;
    }
    return text.substr(first, last - first);
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    // compare clamps to the text's length, so a prefix longer than the text never matches, and an
    // empty prefix always does.
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return text;
    }
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string FormatSeconds(double seconds) {
    char text[32];
    // Three decimals, rounded: 1.23456 becomes "1.235".
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

std::string EmptyRow(const std::string& header, const std::string& name, const std::string& note) {
    // Only the header's first line is counted. For "a;b;c", the two separators give
    // "name";;"note": three columns, with the middle one empty. Quotes inside a value are doubled.
    const std::string line = header.substr(0, header.find('\n'));
    const std::size_t separators =
        static_cast<std::size_t>(std::count(line.begin(), line.end(), ';'));
    const auto quoted = [](const std::string& text) {
        return "\"" + ReplaceAll(text, "\"", "\"\"") + "\"";
    };
    return quoted(name) + std::string(separators, ';') + quoted(note) + "\n";
}

}  // namespace juiz
