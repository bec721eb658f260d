// Lines and words of a text, split as std::getline and a stream's >> split them, without a stream: the
// browser build carries no iostreams, whose locale machinery was a twentieth of its program.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

namespace dogbed {

// The lines of `text` as std::getline reads them: split at each '\n' (which no line keeps), the last one
// only when something follows the last '\n'.
inline std::vector<std::string_view> SplitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// The words of `text` as a stream's >> reads them: the runs between white space.
inline std::vector<std::string_view> SplitWords(std::string_view text) {
    constexpr std::string_view kSpace = " \t\n\v\f\r";
    std::vector<std::string_view> words;
    for (size_t at = text.find_first_not_of(kSpace); at != std::string_view::npos;
         at = text.find_first_not_of(kSpace, at)) {
        const size_t end = std::min(text.find_first_of(kSpace, at), text.size());
        words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

}  // namespace dogbed
