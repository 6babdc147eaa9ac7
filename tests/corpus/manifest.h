#pragma once

// The hostile-input corpus's manifest: each file and the exact outcome expected of it.
// Needs TARROWBY_CORPUS_DIR and TARROWBY_GENERATED_CORPUS_DIR defined.

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace corpus {

namespace fs = std::filesystem;

struct CorpusCase {
    std::string File;
    std::string Outcome; // as the manifest writes it
};

// Names the case in test listings by its file.
inline void PrintTo(const CorpusCase& row, std::ostream* os)
{
    *os << row.File;
}

inline std::string Unescape(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 'r': out += '\r'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'x':
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
            break;
        default: out += text[i]; break;
        }
    }
    return out;
}

inline std::vector<CorpusCase> LoadManifest()
{
    std::ifstream in(fs::path(TARROWBY_CORPUS_DIR) / "expected.tsv");
    if (!in)
        throw std::runtime_error("cannot read the corpus manifest");
    std::vector<CorpusCase> cases;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line.front() == '#')
            continue;
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos)
            throw std::runtime_error("manifest line without a tab: " + line);
        cases.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return cases;
}

inline fs::path Locate(const std::string& file)
{
    for (const fs::path& dir : {fs::path(TARROWBY_CORPUS_DIR), fs::path(TARROWBY_GENERATED_CORPUS_DIR)})
        if (fs::exists(dir / file))
            return dir / file;
    return {};
}

// The expected outcome with escapes resolved and {path} replaced by the file's path.
inline std::string Expected(const CorpusCase& row, const fs::path& path)
{
    std::string expected = Unescape(row.Outcome);
    if (const std::size_t at = expected.find("{path}"); at != std::string::npos)
        expected.replace(at, 6, path.string());
    return expected;
}

// A test name from the file's name.
inline std::string CaseName(const std::string& file)
{
    std::string name;
    for (char c : file)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

} // namespace corpus
