#pragma once

#include <string_view>
#include <vector>

/// Reads a rule text line by line and cuts lines into tokens, the way the
/// rule grammar defines them. Views point into the text given at creation,
/// which must outlive the reader and the tokens.
class RuleTextReader {
public:
    explicit RuleTextReader(std::string_view text) : text_(text) {}

    /// The next line without its end (a line feed, a carriage return, or a
    /// carriage return and a line feed); false after the last line. The end
    /// of the text ends the last line, and a text that ends with a line end
    /// has no empty line after it.
    [[nodiscard]] bool Next(std::string_view& line);

    /// Number of the line last returned, from 1.
    [[nodiscard]] int LineNumber() const { return lineNumber_; }

    /// The line without leading and trailing white space: blanks, tabs, the
    /// other ASCII control blanks and the Unicode space characters in UTF-8.
    [[nodiscard]] static std::string_view Trim(std::string_view line);

    /// The pieces of a line split at every blank (the space character only);
    /// two blanks in a row give an empty token, and an empty line one empty token.
    [[nodiscard]] static std::vector<std::string_view> Split(std::string_view line);

private:
    std::string_view text_;
    size_t pos_ = 0;
    int lineNumber_ = 0;
};
