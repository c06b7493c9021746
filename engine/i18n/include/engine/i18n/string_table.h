#pragma once
/// One language's texts: a table from text key to text, read from a line-based file.
///
/// Format (UTF-8, one entry a line): `key = text`. Blank lines and lines starting with '#' are
/// skipped; spaces around the key and the text are dropped. Keys use letters, digits, '_', '.'
/// and '-'. In a text, `\n` is a line break, `\t` a tab and `\\` a backslash. A line without '=',
/// an empty key, a bad key, an empty text, a duplicate key or invalid UTF-8 is an error that
/// names the file and the line.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// A fault in a string table or language list; what() is "FILE:LINE: problem".
class StringTableError : public std::runtime_error {
  public:
    StringTableError(std::string file, int line, const std::string& problem);
    const std::string& file() const { return file_; }
    /// 1-based line of the fault; 0 when the fault is the file itself (missing, unreadable).
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

class StringTable {
  public:
    StringTable() = default;

    /// Parses a table; `fileName` is only used in error messages and source().
    static StringTable parse(std::string_view text, std::string fileName);
    /// Reads and parses a file; a missing or unreadable file is a StringTableError (line 0).
    static StringTable load(const std::filesystem::path& path);

    /// The text for `key`, or null when the table has none. The pointer lives as long as the table.
    const std::string* find(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    /// 1-based line where `key` is defined; 0 when absent.
    int lineOf(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }
    /// Keys in the order of the file.
    const std::vector<std::string>& keys() const { return order_; }
    /// The file name the table was read from (as given to parse or load).
    const std::string& source() const { return source_; }

    /// Adds or replaces one entry (for tables built in code, e.g. tests and tools).
    void set(std::string key, std::string text);

  private:
    struct Entry {
        std::string text;
        int line = 0;
    };
    std::map<std::string, Entry, std::less<>> entries_;
    std::vector<std::string> order_;
    std::string source_;
};

}  // namespace engine
