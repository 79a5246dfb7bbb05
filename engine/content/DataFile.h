#pragma once
// Content files: JSON with comments, read with the line of every value remembered, so that an
// error can say where in the file it is.
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::content {

using Json = nlohmann::json;
using JsonPointer = nlohmann::json::json_pointer;

// A problem with a content file; the message names the file and the line.
class DataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t kMaxDataBytes = 16u << 20;  // a content file larger than this is refused
inline constexpr int kMaxDataDepth = 200;                 // lists and objects nested deeper are refused

class DataFile {
public:
    // Throws DataError when the file cannot be read, is larger than kMaxDataBytes, nests deeper
    // than kMaxDataDepth or is not well-formed; the message names the file and the line.
    static DataFile load(const std::string& path);
    static DataFile parse(const std::string& text, const std::string& path);
    // The file `path` read as if it stood at `location` among the content: what it names (its
    // includes) is taken from there, while its messages name `path`, the file actually read.
    static DataFile loadAs(const std::string& path, const std::string& location);
    // A document made by a program from other files (a track turned into objects): messages about
    // a value name the file and line it was made from. `sources` maps JSON pointers in `root` to
    // where they came from; a value without its own entry takes its nearest enclosing one.
    struct Source {
        std::string file;
        int line = 1;
    };
    // It stands where `location` says (the file it was made from, for what it names), by default
    // the source of its root.
    static DataFile made(Json root, std::map<std::string, Source> sources, std::string location = "");

    const Json& root() const { return root_; }
    // Where the file stands: what it names is taken from this path's folder.
    const std::string& path() const { return path_; }
    // The file its messages name: the one read (the same as path() unless read as standing elsewhere).
    const std::string& shownPath() const { return shown_; }
    // The line on which the value at `where` (or its key) stands; the nearest known enclosing line
    // when that value has none of its own.
    int lineOf(const JsonPointer& where) const;
    // "file:line: " for messages.
    std::string at(const JsonPointer& where) const;

private:
    friend class LineRecorder;
    // The recorded pointer at or nearest above `where`.
    std::map<std::string, int>::const_iterator nearest(const JsonPointer& where) const;
    std::string path_;
    std::string shown_;
    Json root_;
    std::map<std::string, int> lines_;
    std::map<std::string, std::string> files_;  // made documents: the file each recorded pointer came from
};

// A number of the file that becomes a float: finite and within a float's range.
bool asFloat(const Json& value, float& out);
// A value of the file for a message: its JSON text, cut short.
std::string shortText(const Json& value);

// Collects the problems found while loading, so that one run reports them all: the first
// kMaxListed of them, and how many more there were.
class Problems {
public:
    static constexpr std::size_t kMaxListed = 50;
    void add(const std::string& message);
    bool empty() const { return messages_.empty(); }
    // The problems, one a line; past kMaxListed, a last line says how many more there were.
    std::vector<std::string> messages() const;
    // Throws one DataError that lists them, if there are any.
    void throwIfAny() const;

private:
    std::vector<std::string> messages_;
    std::size_t unlisted_ = 0;
};

}  // namespace engine::content
