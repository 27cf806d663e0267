/*
 * Keeps a project's key and text pairs in memory and stores them as a line-based text file.
 * Opening reads the whole file, parses it into a separate map and replaces the current texts only
 * once everything has succeeded. Saving formats the map, writes a temporary file and renames it
 * over the project file. Escaping keeps each entry on one line, and unescaping must stay its exact
 * inverse. The modified flag follows changes made since the last successful open or save.
 */
#include "host/project_store.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mavo::host {

namespace {

// Format writes this line and Parse requires an exact match, so changing it makes existing files
// unreadable.
constexpr const char* Header = "mavo-project 1";

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ReadWholeFile(const std::string& path, std::string* contents, bool* missing, std::string* error) {
    *missing = false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A file that does not exist counts as success with missing set, which lets Open start an
        // empty project.
        if (errno == ENOENT) {
            *missing = true;
            return true;
        }
        *error = "cannot read project file " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st{};
    // Rejects directories, devices and the like.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        *error = "cannot read project file " + path + ": not a regular file";
        return false;
    }
    contents->clear();
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A read interrupted by a signal is repeated. For other errors the message is built
            // before close, which could change errno.
            if (errno == EINTR) continue;
            *error = "cannot read project file " + path + ": " + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        contents->append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

// Goes on after short writes. On failure errno is left for Save to report.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// With key set, '=' is escaped too, so a=b is written as a\=b and the separator stays unambiguous.
std::string ProjectStore::Escape(const std::string& raw, bool key) {
    std::string out;
    out.reserve(raw.size());
    // Unsigned matters: bytes from 0x80 up would be negative as signed char and be taken for
    // control characters. As it is, they pass through unchanged.
    for (unsigned char c : raw) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '=':
            if (key) out += "\\=";
            else out += '=';
            break;
        default:
            // Other control characters become two hex digits: 0x1B is written as \x1B.
            if (c < 0x20 || c == 0x7F) {
                static const char digits[] = "0123456789ABCDEF";
                out += "\\x";
                out += digits[c >> 4];
                out += digits[c & 15];
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// On false, raw may hold the part decoded so far.
bool ProjectStore::Unescape(const std::string& escaped, std::string* raw) {
    raw->clear();
    for (size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        if (c != '\\') {
            *raw += c;
            continue;
        }
        // A lone backslash at the end is malformed.
        if (++i >= escaped.size()) return false;
        switch (escaped[i]) {
        case '\\': *raw += '\\'; break;
        case 'n': *raw += '\n'; break;
        case 'r': *raw += '\r'; break;
        case 't': *raw += '\t'; break;
        case '=': *raw += '='; break;
        case 'x': {
            // Both digits must be present: \x41 gives A, while \x4 at the end is refused.
            if (i + 2 >= escaped.size()) return false;
            int hi = HexValue(escaped[i + 1]);
            int lo = HexValue(escaped[i + 2]);
            if (hi < 0 || lo < 0) return false;
            *raw += static_cast<char>(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

bool ProjectStore::Parse(const std::string& contents, std::map<std::string, std::string>* texts,
                         std::string* error) {
    texts->clear();
    // An empty file is a project without texts and needs no header.
    if (contents.empty()) return true;
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < contents.size()) {
        size_t end = contents.find('\n', pos);
        // The last line may lack its newline.
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (lineNumber == 1) {
            if (line != Header) {
                *error = "line 1: not a project file (expected \"" + std::string(Header) + "\")";
                return false;
            }
            continue;
        }
        if (line.empty()) continue;
        // The key ends at the first '=' that is not escaped.
        size_t split = std::string::npos;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\') {
                // Steps over the escaped character. In a\=b=c the '=' at index 2 is passed and the
                // split falls at 4, giving key a=b and text c.
                ++i;
                continue;
            }
            if (line[i] == '=') {
                split = i;
                break;
            }
        }
        std::string key, text;
        // An empty key is malformed, but an empty text is allowed.
        if (split == std::string::npos || split == 0 || !Unescape(line.substr(0, split), &key) ||
            !Unescape(line.substr(split + 1), &text)) {
            *error = "line " + std::to_string(lineNumber) + ": malformed entry";
            return false;
        }
        // Compared after unescaping, so two spellings of one key count as duplicates.
        if (texts->count(key)) {
            *error = "line " + std::to_string(lineNumber) + ": key \"" + Escape(key, true) +
                     "\" appears twice";
            return false;
        }
        (*texts)[key] = text;
    }
    return true;
}

std::string ProjectStore::Format(const std::map<std::string, std::string>& texts) {
    std::string out = Header;
    out += '\n';
    // The map is sorted by key, so equal contents give identical files.
    for (const auto& [key, text] : texts) {
        out += Escape(key, true);
        out += '=';
        out += Escape(text, false);
        out += '\n';
    }
    return out;
}

bool ProjectStore::Open(const std::string& path, std::string* error) {
    std::string contents, message;
    bool missing = false;
    std::map<std::string, std::string> texts;
    if (path.empty()) {
        if (error) *error = "no project file name given";
        return false;
    }
    if (!ReadWholeFile(path, &contents, &missing, &message)) {
        if (error) *error = message;
        return false;
    }
    if (!missing && !Parse(contents, &texts, &message)) {
        if (error) *error = "project file " + path + " is malformed: " + message;
        return false;
    }
    // Nothing of the old project is touched before this point, so a failed Open leaves it in
    // place.
    texts_ = std::move(texts);
    // Pointers that Get returned earlier end here.
    handedOut_.clear();
    path_ = path;
    open_ = true;
    modified_ = false;
    return true;
}

bool ProjectStore::Save(std::string* error) {
    if (!open_) {
        if (error) *error = "no project file is open";
        return false;
    }
    // Sits beside the project file, so the rename stays in one directory and readers see either
    // the old file or the new one.
    std::string temp = path_ + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = "cannot write project file " + temp + ": " + std::strerror(errno);
        return false;
    }
    // The data is flushed before the rename, so the new name does not take effect ahead of its
    // contents.
    bool ok = WriteAll(fd, Format(texts_)) && ::fsync(fd) == 0;
    // Kept because close and unlink may overwrite errno before the message is built.
    int saved = errno;
    // A failing close also fails the save, but does not replace an earlier error.
    if (::close(fd) != 0 && ok) {
        ok = false;
        saved = errno;
    }
    if (!ok || ::rename(temp.c_str(), path_.c_str()) != 0) {
        if (ok) saved = errno;
        ::unlink(temp.c_str());
        if (error) *error = "cannot write project file " + path_ + ": " + std::strerror(saved);
        return false;
    }
    // Not reached on failure, so unsaved changes remain marked.
    modified_ = false;
    return true;
}

const char* ProjectStore::Get(const std::string& key) {
    auto it = texts_.find(key);
    if (it == texts_.end()) return nullptr;
    // Hands out a separate copy, so Set and Erase do not disturb the caller's pointer. It holds
    // until the next Get of that key or a successful Open.
    std::string& copy = handedOut_[key];
    copy = it->second;
    return copy.c_str();
}

void ProjectStore::Set(const std::string& key, const std::string& text) {
    auto it = texts_.find(key);
    // Storing the same text again does not mark the project as modified.
    if (it != texts_.end() && it->second == text) return;
    texts_[key] = text;
    modified_ = true;
}

void ProjectStore::Erase(const std::string& key) {
    // Erasing an unknown key changes nothing.
    if (texts_.erase(key)) modified_ = true;
}

}  // namespace mavo::host
