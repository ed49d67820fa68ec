// Small text helpers of the checker's runner: files, fields, escapes.
#ifndef JUIZ_TEXTO_H
#define JUIZ_TEXTO_H

#include <string>
#include <vector>

namespace juiz {

// The whole file, or "" where it cannot be read; at most `limit` bytes.
std::string ReadFile(const std::string& path, std::size_t limit = std::string::npos);
bool FileExists(const std::string& path);

// Writes a file afresh: whatever was at the path (a file, a link, a pipe) is
// removed first, so that nothing planted there by a student's process
// receives it.
bool WriteFile(const std::string& path, const std::string& text);
bool AppendFile(const std::string& path, const std::string& text);
bool MakeDirectories(const std::string& path);
void RemoveTree(const std::string& path);

std::vector<std::string> Split(const std::string& text, char separator);

// The fields of a channel record or a plan line, unescaped (\t, \n, \r, \\).
std::vector<std::string> Fields(const std::string& line);
std::string Escape(const std::string& text);

// A CMake bracket argument holding the text exactly: [==[...]==], with as
// many "=" as it takes for the closing bracket not to occur in the text.
std::string Bracket(std::string text);

// A JSON string, quoted and escaped.
std::string Json(const std::string& text);

// The class's grades row of a hand-in whose report did not come: its name,
// every column of `header` (a line of ";"-separated names) empty but the last,
// which holds `note`.
std::string EmptyRow(const std::string& header, const std::string& name, const std::string& note);

std::string Trim(const std::string& text);
bool StartsWith(const std::string& text, const std::string& prefix);
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
std::string FormatSeconds(double seconds);

}  // namespace juiz

#endif
