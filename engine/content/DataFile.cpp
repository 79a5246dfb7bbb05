/*
 * Parses JSON text into a tree and, beside it, a map from JSON pointer to line, so that a later
 * message about a value can be placed. While parsing, an iterator over the text advances a line
 * counter owned by parse(), and the event handler reads that same counter when it stores a value.
 * Lookups afterwards climb from a pointer to its nearest recorded ancestor. Documents assembled by
 * a program skip the parser and supply their lines and file names themselves. The remaining code
 * turns values into floats or short text and gathers problems into one exception.
 */
#include "engine/content/DataFile.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "engine/core/ReadFile.h"

namespace engine::content {

namespace {

// Walks the text for the parser and counts the lines it has gone past.
class LineCountingIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The counter belongs to the caller and is held by pointer, so copies the parser makes of the
    // iterator still advance the same count.
    LineCountingIterator(const char* p, int* line) : p_(p), line_(line) {}
    reference operator*() const { return *p_; }
    LineCountingIterator& operator++() {
        // Tested before the step: a newline belongs to the line it ends, and after the last step
        // there is no character left to read.
        if (*p_ == '\n') ++*line_;
        ++p_;
        return *this;
    }
    LineCountingIterator operator++(int) { auto old = *this; ++*this; return old; }
    bool operator==(const LineCountingIterator& o) const { return p_ == o.p_; }
    bool operator!=(const LineCountingIterator& o) const { return p_ != o.p_; }

private:
    const char* p_;
    int* line_;
};

}  // namespace

// Builds the document from the parser's events and notes the line of each value.
class LineRecorder : public nlohmann::json_sax<Json> {
public:
    LineRecorder(DataFile& file, const int& line) : file_(file), line_(line) {}

    bool null() override { return value(nullptr); }
    bool boolean(bool v) override { return value(v); }
    bool number_integer(number_integer_t v) override { return value(v); }
    bool number_unsigned(number_unsigned_t v) override { return value(v); }
    bool number_float(number_float_t v, const string_t&) override { return value(v); }
    bool string(string_t& v) override { return value(v); }
    bool binary(binary_t& v) override { return value(Json::binary(v)); }
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool key(string_t& k) override {
        key_ = k;
        // Taken here because a value may start on a later line than its key; place() records this
        // line for members of an object.
        keyLine_ = line_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& ex) override {
        std::string what = ex.what();
        // The parser's own words say what it expected; the line is ours, as it is for every message.
        const auto cut = what.find("] ");
        if (cut != std::string::npos) what = what.substr(cut + 2);
        if (const auto at = what.find(" at line "); at != std::string::npos) {
            const auto colon = what.find(": ", at);
            what.erase(at, colon == std::string::npos ? std::string::npos : colon - at);
        }
        if (what.size() > 160) what = what.substr(0, 160) + "...";
        // Throwing ends the parse here, so parse() needs no check of what sax_parse returns.
        throw DataError(file_.shown_ + ":" + std::to_string(line_) + ": not valid JSON: " + what);
    }

private:
    // Places a value in its container (or as the root) and returns where it went.
    Json* place(Json v) {
        if (stack_.empty()) {
            file_.root_ = std::move(v);
            file_.lines_[""] = line_;
            return &file_.root_;
        }
        Json& parent = *stack_.back().node;
        std::string pointer = stack_.back().pointer + "/";
        Json* slot;
        int line;
        if (parent.is_object()) {
            pointer += escape(key_);
            // A repeated key overwrites the earlier value, and its recorded line below.
            slot = &(parent[key_] = std::move(v));
            line = keyLine_;
        } else {
            // The size before the push is the new element's index: the third element of "/a" is
            // "/a/2".
            pointer += std::to_string(parent.size());
            parent.push_back(std::move(v));
            slot = &parent.back();
            line = line_;
        }
        file_.lines_[pointer] = line;
        lastPointer_ = pointer;
        return slot;
    }
    bool value(Json v) { place(std::move(v)); return true; }
    bool open(Json container) {
        // Counts the containers already open, so 200 may nest and the 201st is refused before it
        // is stored.
        if (stack_.size() >= static_cast<std::size_t>(kMaxDataDepth))
            throw DataError(file_.shown_ + ":" + std::to_string(line_) + ": lists and objects nest deeper than " +
                            std::to_string(kMaxDataDepth) + " levels");
        Json* slot = place(std::move(container));
        // place() does not set lastPointer_ for the root, whose pointer is empty; its members then
        // become "/" plus their key.
        stack_.push_back({slot, stack_.empty() ? std::string() : lastPointer_});
        return true;
    }
    bool close() { stack_.pop_back(); return true; }
    // Escapes as JsonPointer::to_string() does, because nearest() looks lines up by that text: the
    // key "a/b" is stored as "a~1b".
    static std::string escape(const std::string& key) {
        std::string out;
        for (char c : key) {
            if (c == '~') out += "~0";
            else if (c == '/') out += "~1";
            else out += c;
        }
        return out;
    }

    struct Frame {
        // Stays valid while the frame is on the stack: a list gets its next element only after the
        // container opened in its last one has closed, so it cannot reallocate under an open
        // child.
        Json* node;
        std::string pointer;
    };
    DataFile& file_;
    const int& line_;
    std::vector<Frame> stack_;
    std::string key_;
    int keyLine_ = 1;
    std::string lastPointer_;
};

DataFile DataFile::load(const std::string& path) {
    const FileText file = readFile(path, kMaxDataBytes);
    if (!file.ok) throw DataError(path + ": " + file.problem);
    return parse(file.text, path);
}

DataFile DataFile::loadAs(const std::string& path, const std::string& location) {
    DataFile file = load(path);
    file.path_ = location;
    return file;
}

DataFile DataFile::parse(const std::string& text, const std::string& path) {
    // Checked here as well as in load(), since text can be handed in directly.
    if (text.size() > kMaxDataBytes) throw DataError(path + ": larger than 16 MiB, more than such a file can hold");
    DataFile file;
    file.path_ = path;
    file.shown_ = path;
    int line = 1;
    LineRecorder recorder(file, line);
    const char* begin = text.data();
    // The last two flags make further content after the document an error and let comments be
    // skipped.
    Json::sax_parse(LineCountingIterator(begin, &line), LineCountingIterator(begin + text.size(), &line), &recorder,
                    nlohmann::json::input_format_t::json, true, true);
    return file;
}

DataFile DataFile::made(Json root, std::map<std::string, Source> sources, std::string location) {
    DataFile file;
    file.root_ = std::move(root);
    // Both maps get the same keys, so the pointer nearest() finds in lines_ also finds its file.
    for (auto& [pointer, source] : sources) {
        file.lines_[pointer] = source.line;
        file.files_[pointer] = std::move(source.file);
    }
    if (auto top = file.files_.find(""); top != file.files_.end()) file.shown_ = top->second;
    file.path_ = location.empty() ? file.shown_ : std::move(location);
    return file;
}

std::map<std::string, int>::const_iterator DataFile::nearest(const JsonPointer& where) const {
    for (JsonPointer p = where;; p = p.parent_pointer()) {
        auto it = lines_.find(p.to_string());
        // The empty pointer is its own parent, so the climb must stop there; the result is end()
        // when not even the root was recorded.
        if (it != lines_.end() || p.empty()) return it;
    }
}

int DataFile::lineOf(const JsonPointer& where) const {
    const auto it = nearest(where);
    return it == lines_.end() ? 1 : it->second;
}

std::string DataFile::at(const JsonPointer& where) const {
    const auto it = nearest(where);
    // Only made documents fill files_; for a parsed one this finds nothing and shown_ is named
    // instead.
    const auto file = it == lines_.end() ? files_.end() : files_.find(it->first);
    return (file == files_.end() ? shown_ : file->second) + ":" + std::to_string(lineOf(where)) + ": ";
}

bool asFloat(const Json& value, float& out) {
    if (!value.is_number()) return false;
    const double v = value.get<double>();
    // Tested as a double, before narrowing: 1e39 is finite here but beyond a float. On failure out
    // is left as it was.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(v);
    return true;
}

std::string shortText(const Json& value) {
    constexpr std::size_t kLongest = 60;
    // The replace handler keeps invalid UTF-8 in a string from throwing while a message is being
    // put together.
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (text.size() <= kLongest) return text;
    // The limit is in bytes. If a two-byte character takes bytes 59 and 60, byte 60 is a
    // continuation byte, so the cut moves back to 59 and drops the character whole.
    std::size_t cut = kLongest;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xc0) == 0x80) --cut;  // not inside a character
    return text.substr(0, cut) + "...";
}

void Problems::add(const std::string& message) {
    // Past the limit messages are only counted: 53 problems give 50 lines and "and 3 more
    // problems".
    if (messages_.size() < kMaxListed) messages_.push_back(message);
    else ++unlisted_;
}

std::vector<std::string> Problems::messages() const {
    std::vector<std::string> out = messages_;
    if (unlisted_) out.push_back("and " + std::to_string(unlisted_) + " more problems");
    return out;
}

void Problems::throwIfAny() const {
    // unlisted_ grows only once messages_ is full, so an empty list means there were no problems
    // at all.
    if (messages_.empty()) return;
    std::string all;
    for (const auto& m : messages()) all += (all.empty() ? "" : "\n") + m;
    throw DataError(all);
}

}  // namespace engine::content
