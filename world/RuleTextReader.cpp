#include "world/RuleTextReader.h"

namespace {

// Length of the white-space character that starts at `s` (0 when there is none).
size_t WhiteSpaceAt(std::string_view s) {
    if (s.empty()) return 0;
    const auto b0 = static_cast<unsigned char>(s[0]);
    if (b0 == ' ' || (b0 >= 0x09 && b0 <= 0x0D)) return 1;
    if (s.size() >= 2 && b0 == 0xC2) {
        const auto b1 = static_cast<unsigned char>(s[1]);
        if (b1 == 0x85 || b1 == 0xA0) return 2;  // next line, no-break space
    }
    if (s.size() >= 3) {
        const auto b1 = static_cast<unsigned char>(s[1]);
        const auto b2 = static_cast<unsigned char>(s[2]);
        if (b0 == 0xE1 && b1 == 0x9A && b2 == 0x80) return 3;  // ogham space
        if (b0 == 0xE2 && b1 == 0x80 &&
            ((b2 >= 0x80 && b2 <= 0x8A) || b2 == 0xA8 || b2 == 0xA9 || b2 == 0xAF)) {
            return 3;  // en quad to hair space, line and paragraph separators, narrow space
        }
        if (b0 == 0xE2 && b1 == 0x81 && b2 == 0x9F) return 3;  // medium mathematical space
        if (b0 == 0xE3 && b1 == 0x80 && b2 == 0x80) return 3;  // ideographic space
    }
    return 0;
}

// Length of the white-space character that ends `s` (0 when there is none).
size_t WhiteSpaceBefore(std::string_view s) {
    for (size_t n = 1; n <= 3 && n <= s.size(); ++n) {
        if (WhiteSpaceAt(s.substr(s.size() - n)) == n) return n;
    }
    return 0;
}

}  // namespace

bool RuleTextReader::Next(std::string_view& line) {
    if (pos_ >= text_.size()) return false;
    const size_t end = text_.find_first_of("\r\n", pos_);
    ++lineNumber_;
    if (end == std::string_view::npos) {
        line = text_.substr(pos_);
        pos_ = text_.size();
        return true;
    }
    line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    if (text_[end] == '\r' && pos_ < text_.size() && text_[pos_] == '\n') ++pos_;
    return true;
}

std::string_view RuleTextReader::Trim(std::string_view line) {
    while (size_t n = WhiteSpaceAt(line)) line.remove_prefix(n);
    while (size_t n = WhiteSpaceBefore(line)) line.remove_suffix(n);
    return line;
}

std::vector<std::string_view> RuleTextReader::Split(std::string_view line) {
    std::vector<std::string_view> tokens;
    size_t start = 0;
    for (;;) {
        const size_t blank = line.find(' ', start);
        if (blank == std::string_view::npos) {
            tokens.push_back(line.substr(start));
            return tokens;
        }
        tokens.push_back(line.substr(start, blank - start));
        start = blank + 1;
    }
}
