// Texts stored in the project under keys, kept in a project file.
//
// File format (UTF-8 or any bytes, one entry per line):
//   mavo-project 1
//   <key>=<text>
// Key and text are escaped so that any bytes survive: "\\" backslash, "\n" newline, "\r"
// carriage return, "\t" tab, "\=" equals sign (keys), "\xHH" any other control byte.
// Opening refuses a file that cannot be read or does not parse, and then the store never
// writes to that path. Saving writes a temporary file beside it and renames it over.
#pragma once

#include <map>
#include <string>

namespace mavo::host {

class ProjectStore {
public:
    // Opens `path`: a missing file is a new, empty project; an empty file too.
    bool Open(const std::string& path, std::string* error);
    // Writes the texts to the open path (atomically); false with a message on error.
    bool Save(std::string* error);
    bool IsOpen() const { return open_; }
    bool Modified() const { return modified_; }
    const std::string& Path() const { return path_; }

    // The text under `key`, or null. The pointer stays valid until the next Get of that key.
    const char* Get(const std::string& key);
    void Set(const std::string& key, const std::string& text);
    void Erase(const std::string& key);
    const std::map<std::string, std::string>& Texts() const { return texts_; }

    static std::string Escape(const std::string& raw, bool key);
    // False when `escaped` holds a malformed escape.
    static bool Unescape(const std::string& escaped, std::string* raw);
    // Parses file contents; false with the failing line in *error.
    static bool Parse(const std::string& contents, std::map<std::string, std::string>* texts,
                      std::string* error);
    static std::string Format(const std::map<std::string, std::string>& texts);

private:
    std::map<std::string, std::string> texts_;
    std::map<std::string, std::string> handedOut_;
    std::string path_;
    bool open_ = false;
    bool modified_ = false;
};

}  // namespace mavo::host
