#include "database/TextMatcher.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vx {
namespace {

// One element of a wildcard pattern; every element but "*" stands for exactly one character.
struct PatternToken {
    enum class Kind { Literal, AnyChar, Digit, Star, List };
    explicit PatternToken(Kind k, unsigned char c = 0) : kind(k), literal(c) {}

    Kind kind;
    unsigned char literal;
    bool negated = false;
    std::vector<std::pair<unsigned char, unsigned char>> ranges; // a single character is a range of one

    bool Matches(unsigned char c) const {
        switch (kind) {
        case Kind::Literal: return c == literal;
        case Kind::AnyChar: return true;
        case Kind::Digit: return c >= '0' && c <= '9';
        case Kind::List: {
            const bool in = std::any_of(ranges.begin(), ranges.end(),
                                        [c](const auto& r) { return c >= r.first && c <= r.second; });
            return in != negated;
        }
        case Kind::Star: break;
        }
        return false;
    }
};

// The tokens of the pattern, or nothing when a "[" has no "]" or a range descends.
std::optional<std::vector<PatternToken>> ParsePattern(std::string_view pattern) {
    using Kind = PatternToken::Kind;
    std::vector<PatternToken> tokens;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const auto c = static_cast<unsigned char>(pattern[i]);
        if (c == '*') {
            if (tokens.empty() || tokens.back().kind != Kind::Star) tokens.emplace_back(Kind::Star);
        } else if (c == '?') {
            tokens.emplace_back(Kind::AnyChar);
        } else if (c == '#') {
            tokens.emplace_back(Kind::Digit);
        } else if (c == '[') {
            const std::size_t close = pattern.find(']', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            std::string_view list = pattern.substr(i + 1, close - i - 1);
            i = close;
            if (list.empty()) continue; // "[]" stands for the empty text
            PatternToken token(Kind::List);
            if (list.front() == '!') {
                token.negated = true;
                list.remove_prefix(1);
            }
            for (std::size_t k = 0; k < list.size(); ++k) {
                const auto low = static_cast<unsigned char>(list[k]);
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    const auto high = static_cast<unsigned char>(list[k + 2]);
                    if (high < low) return std::nullopt;
                    token.ranges.emplace_back(low, high);
                    k += 2;
                } else {
                    token.ranges.emplace_back(low, low);
                }
            }
            tokens.push_back(std::move(token));
        } else {
            tokens.emplace_back(Kind::Literal, c);
        }
    }
    return tokens;
}

// The whole text against the tokens; a "*" takes as few characters as it can and more on backtracking.
bool MatchWhole(std::string_view text, const std::vector<PatternToken>& tokens) {
    std::size_t t = 0, p = 0;
    std::size_t starToken = std::string_view::npos, starText = 0;
    while (t < text.size()) {
        if (p < tokens.size() && tokens[p].kind == PatternToken::Kind::Star) {
            if (p + 1 == tokens.size()) return true; // a last "*" takes the rest of the text
            starToken = p++;
            starText = t;
        } else if (p < tokens.size() && tokens[p].Matches(static_cast<unsigned char>(text[t]))) {
            ++p;
            ++t;
        } else if (starToken != std::string_view::npos) {
            p = starToken + 1;
            t = ++starText;
            // A plain character after the "*" can match only where it stands: go there at once.
            if (p < tokens.size() && tokens[p].kind == PatternToken::Kind::Literal && t < text.size()) {
                const void* next = std::memchr(text.data() + t, tokens[p].literal, text.size() - t);
                if (!next) return false;
                t = starText = static_cast<std::size_t>(static_cast<const char*>(next) - text.data());
            }
        } else {
            return false;
        }
    }
    while (p < tokens.size() && tokens[p].kind == PatternToken::Kind::Star) ++p;
    return p == tokens.size();
}

// MatchText with the pattern parsed once, for a fill that tests it against every column.
class TextMatcher {
public:
    explicit TextMatcher(std::string_view pattern)
        : pattern_(pattern), tokens_(ParsePattern(pattern)),
          // Without these a whole match is the text itself, which the substring test finds anyway.
          wildcards_(pattern.find_first_of("*?#[") != std::string_view::npos), required_(LongestLiteralRun()),
          patternHasNul_(pattern.find('\0') != std::string_view::npos) {
        pieces_ = PiecesOf();
    }
    bool operator()(std::string_view text) const {
        return (tokens_ && MatchWhole(text, *tokens_)) || text.find(pattern_) != std::string_view::npos;
    }

    // Marks the programs of the table whose searched columns match, in one pass over their folded
    // texts for the pattern as it stands and, for a wildcard pattern, one for its pieces (or, for
    // the few patterns without pieces, for its longest plain run).
    void MarkMatches(const ProgramTable& programs, std::vector<char>& marked) const {
        const SearchTexts& texts = programs.FoldedTexts;
        for (const SearchTexts::Block& block : texts.Blocks()) {
            const std::string_view all = block.text;
            std::size_t program = block.first;
            for (std::size_t at = Find(all, pattern_, 0); at != std::string_view::npos;) {
                program = texts.ProgramAt(block, program, at);
                // Without a NUL of its own, the pattern never reaches across the NUL after a column.
                if (!patternHasNul_ ||
                    InOneColumn(ColumnStartsOf(programs.Rows[program]), pattern_.size(), at - texts.Start(program))) {
                    marked[program] = 1;
                    at = Find(all, pattern_, texts.End(block, program));
                } else {
                    at = Find(all, pattern_, at + 1);
                }
            }
            if (!wildcards_ || !tokens_) continue;
            if (!pieces_.empty()) {
                MarkWholeMatches(programs, block, marked);
                continue;
            }
            program = block.first;
            for (std::size_t at = Find(all, required_, 0); at != std::string_view::npos;) {
                program = texts.ProgramAt(block, program, at);
                const std::size_t start = texts.Start(program), end = texts.End(block, program);
                const std::string_view folded = all.substr(start, end - start);
                if (!marked[program] &&
                    AnyWholeColumn(folded, texts.NulsPartColumns(program) ? ColumnStartsOf(folded)
                                                                          : ColumnStartsOf(programs.Rows[program]),
                                   at - start))
                    marked[program] = 1;
                at = Find(all, required_, end);
            }
        }
    }

private:
    // The characters of a pattern between two stars, or before the first or after the last. A piece
    // is looked for at its anchor first: its longest plain run when that has two characters or
    // more, else a character of a few ranges that a scan finds sixteen places at a time, else its
    // first character.
    struct Piece {
        using Ranges = std::vector<std::pair<unsigned char, unsigned char>>;
        std::vector<PatternToken> tokens;
        std::string run;
        Ranges scan;            // the anchor's ranges when it is a single character that scans quickly
        std::size_t anchor = 0; // the place of the run or the character in the piece
    };

    // The pieces of the pattern, or none when it has only stars or a NUL (which a NUL between
    // columns could match). The column must begin with the first piece when the pattern does not
    // begin with a star, and end with the last when it does not end with one.
    std::vector<Piece> PiecesOf() {
        using Kind = PatternToken::Kind;
        std::vector<Piece> pieces;
        if (!tokens_ || patternHasNul_) return pieces;
        pieces.emplace_back();
        for (const PatternToken& token : *tokens_) {
            if (token.kind == Kind::Star) pieces.emplace_back();
            else pieces.back().tokens.push_back(token);
        }
        anchoredStart_ = !pieces.front().tokens.empty();
        anchoredEnd_ = !pieces.back().tokens.empty();
        hasStar_ = pieces.size() > 1;
        // Stars never stand side by side, so only the pieces at the ends can be empty.
        if (!anchoredEnd_) pieces.pop_back();
        if (!anchoredStart_ && !pieces.empty()) pieces.erase(pieces.begin());
        for (Piece& piece : pieces) {
            std::string run;
            for (std::size_t k = 0; k <= piece.tokens.size(); ++k) {
                if (k < piece.tokens.size() && piece.tokens[k].kind == Kind::Literal) {
                    run += static_cast<char>(piece.tokens[k].literal);
                } else {
                    if (run.size() > piece.run.size()) {
                        piece.run = run;
                        piece.anchor = k - run.size();
                    }
                    run.clear();
                }
            }
            if (piece.run.size() >= 2) continue;
            piece.run.clear();
            piece.anchor = 0;
            for (std::size_t k = 0; k < piece.tokens.size() && piece.scan.empty(); ++k) {
                const PatternToken& token = piece.tokens[k];
                if (token.kind == Kind::Literal) piece.scan = {{token.literal, token.literal}};
                else if (token.kind == Kind::Digit) piece.scan = {{'0', '9'}};
                else if (token.kind == Kind::List && !token.negated && token.ranges.size() <= 4) piece.scan = token.ranges;
                if (!piece.scan.empty()) piece.anchor = k;
            }
        }
        // Every matching column holds every piece; the one looked for in the whole block is the one
        // with the longest plain run, else the first that a scan finds.
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const auto rank = [](const Piece& p) { return p.run.size() + (p.scan.empty() ? 0 : 1); };
            if (rank(pieces[k]) > rank(pieces[key_])) key_ = k;
        }
        return pieces;
    }

    // Marks the programs of the block with a column that the pattern matches whole. Each column
    // that holds the key piece is matched; columns without it cannot match. No token of such a
    // pattern matches a NUL, so a piece found in the block lies within one column.
    void MarkWholeMatches(const ProgramTable& programs, const SearchTexts::Block& block, std::vector<char>& marked) const {
        const SearchTexts& texts = programs.FoldedTexts;
        const std::string_view all = block.text;
        const std::size_t last = &block == &texts.Blocks().back() ? texts.size() : (&block + 1)->first;
        // A program whose columns hold NULs of their own is matched column by column, as it was read.
        for (std::size_t p = block.first; p < last; ++p)
            if (!marked[p] && !texts.NulsPartColumns(p) &&
                AnyWholeColumn(all.substr(texts.Start(p), texts.End(block, p) - texts.Start(p)),
                               ColumnStartsOf(programs.Rows[p]), 0))
                marked[p] = 1;
        if (anchoredStart_) {
            MarkColumnsByTheirBeginning(texts, block, marked);
            return;
        }
        const Piece& key = pieces_[key_];
        std::size_t program = block.first;
        for (std::size_t at = FindPiece(all, key, 0, all.size(), nullptr); at != std::string_view::npos;) {
            program = texts.ProgramAt(block, program, at);
            const std::size_t end = texts.End(block, program);
            std::size_t next = end, columnEnd = end;
            if (!marked[program] && texts.NulsPartColumns(program)) {
                if (ColumnMatches(all, at, texts.Start(program), end, columnEnd)) marked[program] = 1;
                else next = std::min(columnEnd + 1, end); // after the column's NUL
            }
            at = FindPiece(all, key, next, all.size(), nullptr);
        }
    }
    // For a pattern that a column must begin with: every column's beginning (the block's, and each
    // place after a NUL) against its first piece, then the matching ones whole.
    void MarkColumnsByTheirBeginning(const SearchTexts& texts, const SearchTexts::Block& block,
                                     std::vector<char>& marked) const {
        const std::string_view all = block.text;
        std::size_t program = block.first;
        for (std::size_t column = 0; column < all.size();) {
            std::size_t columnEnd = std::string_view::npos;
            if (StandsAt(all, pieces_.front(), column, all.size())) {
                program = texts.ProgramAt(block, program, column);
                const std::size_t end = texts.End(block, program);
                if (marked[program] || !texts.NulsPartColumns(program)) {
                    column = end;
                    continue;
                }
                if (ColumnMatches(all, column, texts.Start(program), end, columnEnd)) {
                    marked[program] = 1;
                    column = end;
                    continue;
                }
            }
            column = (columnEnd == std::string_view::npos ? NextNul(all, column) : columnEnd) + 1;
        }
    }
    // The first NUL from the place on, or the end of the text: columns are short, so a plain
    // sixteen-at-a-time loop beats a library call.
    static std::size_t NextNul(std::string_view text, std::size_t from) {
        const char* p = text.data() + from;
        const char* const end = text.data() + text.size();
#ifdef __SSE2__
        for (; end - p >= 16; p += 16)
            if (const int mask = _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)),
                                                                  _mm_setzero_si128())))
                return static_cast<std::size_t>(p - text.data()) + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(mask)));
#endif
        for (; p < end && *p != '\0'; ++p) {
        }
        return static_cast<std::size_t>(p - text.data());
    }
    static std::size_t Offset(std::string_view text, const void* at) {
        return static_cast<std::size_t>(static_cast<const char*>(at) - text.data());
    }
    // The column of the program's text (from `start` to `end`) that begins at `at` with the first
    // piece (for a pattern that the column must begin with), or else holds the key piece there,
    // against the whole pattern: the pieces at the ends where the pattern has no star, the others in
    // order between them, each at its leftmost place after the one before (a later place leaves
    // less room to the ones after it). Where the column begins and ends is looked for only when the
    // pattern needs it, as a column can be long. Else false and where the column ends.
    bool ColumnMatches(std::string_view text, std::size_t at, std::size_t start, std::size_t end,
                       std::size_t& columnEnd) const {
        constexpr std::size_t none = std::string_view::npos;
        columnEnd = none;
        const auto endOfColumn = [&] {
            if (columnEnd == none) {
                const void* nul = std::memchr(text.data() + at, '\0', end - at);
                columnEnd = nul ? Offset(text, nul) : end;
            }
            return columnEnd;
        };
        std::size_t from = at, first = 0, last = pieces_.size();
        if (anchoredStart_) {
            // `at` is the column's beginning, and the first piece stands there.
            from += pieces_.front().tokens.size();
            if (!hasStar_) return from == endOfColumn();
            first = 1;
        } else if (key_ != 0) {
            const void* nul = memrchr(text.data() + start, '\0', at - start);
            from = nul ? Offset(text, nul) + 1 : start;
        } else if (!anchoredEnd_ || pieces_.size() > 1) {
            // The key is the first piece, and the scan found it at its leftmost place in the column.
            from += pieces_.front().tokens.size();
            first = 1;
        }
        std::size_t bound = end; // the column ends at the first NUL before it
        if (anchoredEnd_) {
            const Piece& tail = pieces_.back();
            bound = endOfColumn();
            if (bound - from < tail.tokens.size() || !StandsAt(text, tail, bound - tail.tokens.size(), bound)) return false;
            bound -= tail.tokens.size();
            --last;
        }
        for (std::size_t k = first; k < last; ++k) {
            const std::size_t found = FindPiece(text, pieces_[k], from, bound, anchoredEnd_ ? nullptr : &columnEnd);
            if (found == none) {
                endOfColumn();
                return false;
            }
            from = found + pieces_[k].tokens.size();
        }
        return true;
    }
    // The leftmost place from `from` on where the piece stands whole before `end`, none of its
    // characters a NUL. Given `columnEnd`, the piece stands before the first NUL from `from` on, and
    // when it is not there, `columnEnd` receives the place of that NUL (or `end`).
    static std::size_t FindPiece(std::string_view text, const Piece& piece, std::size_t from, std::size_t end,
                                 std::size_t* columnEnd) {
        constexpr std::size_t none = std::string_view::npos;
        if (columnEnd && !piece.scan.empty()) {
            // The scan stops at the NUL as at the anchor's character, so it looks for no NUL beforehand.
            for (std::size_t anchor = from;; ++anchor) {
                anchor = Scan(text, piece.scan, anchor, end, true);
                if (anchor == none || text[anchor] == '\0') {
                    *columnEnd = anchor == none ? end : anchor;
                    return none;
                }
                if (anchor >= from + piece.anchor && StandsAt(text, piece, anchor - piece.anchor, end))
                    return anchor - piece.anchor;
            }
        }
        if (columnEnd) {
            const void* nul = from < end ? std::memchr(text.data() + from, '\0', end - from) : nullptr;
            end = *columnEnd = nul ? Offset(text, nul) : end;
        }
        const std::string_view within = text.substr(0, end);
        for (;;) {
            std::size_t anchor = from + piece.anchor;
            if (!piece.run.empty()) anchor = Find(within, piece.run, anchor);
            else if (!piece.scan.empty()) anchor = Scan(within, piece.scan, anchor, end, false);
            if (anchor >= end) return none;
            const std::size_t start = anchor - piece.anchor;
            if (start + piece.tokens.size() > end) return none;
            if (StandsAt(text, piece, start, end)) return start;
            from = start + 1;
        }
    }
    static bool StandsAt(std::string_view text, const Piece& piece, std::size_t start, std::size_t end) {
        if (start + piece.tokens.size() > end) return false;
        for (std::size_t k = 0; k < piece.tokens.size(); ++k) {
            const auto c = static_cast<unsigned char>(text[start + k]);
            if (c == 0 || !piece.tokens[k].Matches(c)) return false;
        }
        return true;
    }
    // The first place from `from` on before `end` whose character lies in one of the ranges (or is
    // a NUL, when `orNul`).
    static std::size_t Scan(std::string_view text, const Piece::Ranges& ranges, std::size_t from, std::size_t end,
                            bool orNul) {
        const unsigned char* p = reinterpret_cast<const unsigned char*>(text.data()) + from;
        const unsigned char* const stop = reinterpret_cast<const unsigned char*>(text.data()) + end;
        const auto at = [&](const unsigned char* q) { return static_cast<std::size_t>(q - reinterpret_cast<const unsigned char*>(text.data())); };
#ifdef __SSE2__
        __m128i low[4], width[4];
        for (std::size_t r = 0; r < ranges.size(); ++r) {
            low[r] = _mm_set1_epi8(static_cast<char>(ranges[r].first));
            width[r] = _mm_set1_epi8(static_cast<char>(ranges[r].second - ranges[r].first));
        }
        for (; stop - p >= 16; p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            // c - low, taken without sign, is at most high - low for the characters of the range.
            __m128i offset = _mm_sub_epi8(v, low[0]);
            __m128i in = _mm_cmpeq_epi8(_mm_min_epu8(offset, width[0]), offset);
            for (std::size_t r = 1; r < ranges.size(); ++r) {
                offset = _mm_sub_epi8(v, low[r]);
                in = _mm_or_si128(in, _mm_cmpeq_epi8(_mm_min_epu8(offset, width[r]), offset));
            }
            if (orNul) in = _mm_or_si128(in, _mm_cmpeq_epi8(v, _mm_setzero_si128()));
            if (const int mask = _mm_movemask_epi8(in)) return at(p + __builtin_ctz(static_cast<unsigned>(mask)));
        }
#endif
        for (; p < stop; ++p)
            if ((orNul && *p == 0) ||
                std::any_of(ranges.begin(), ranges.end(), [c = *p](const auto& r) { return c >= r.first && c <= r.second; }))
                return at(p);
        return std::string_view::npos;
    }

    // A whole match holds each run of plain characters of the pattern as it stands; the longest
    // rules out most texts at the cost of one substring search.
    std::string LongestLiteralRun() const {
        std::string longest, run;
        if (tokens_)
            for (const PatternToken& token : *tokens_) {
                if (token.kind == PatternToken::Kind::Literal) run += static_cast<char>(token.literal);
                else run.clear();
                if (run.size() > longest.size()) longest = run;
            }
        return longest;
    }
    static bool Holds(std::string_view text, std::string_view part) {
        return text.find(part) != std::string_view::npos;
    }
    // The first occurrence of the part in the text from the position on.
    static std::size_t Find(std::string_view text, std::string_view part, std::size_t from) {
        if (from >= text.size()) return std::string_view::npos;
        const char* const begin = text.data() + from;
        const char* const end = text.data() + text.size();
        const char* at = nullptr;
#ifdef __SSE2__
        if (part.size() >= 2) at = FindWide(begin, end, part);
        else
#endif
            at = static_cast<const char*>(memmem(begin, static_cast<std::size_t>(end - begin), part.data(), part.size()));
        return at ? static_cast<std::size_t>(at - text.data()) : std::string_view::npos;
    }
#ifdef __SSE2__
    // Sixteen places at a time: those where the part's first and last characters stand are
    // compared whole. Far quicker over a whole table's texts than a search that goes bytewise.
    static const char* FindWide(const char* p, const char* end, std::string_view part) {
        const std::size_t n = part.size();
        const __m128i first = _mm_set1_epi8(part.front());
        const __m128i last = _mm_set1_epi8(part.back());
        for (; end - p >= static_cast<std::ptrdiff_t>(n - 1 + 16); p += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first),
                                                                                   _mm_cmpeq_epi8(b, last))));
                 mask != 0; mask &= mask - 1) {
                const char* const at = p + __builtin_ctz(mask);
                if (std::memcmp(at + 1, part.data() + 1, n - 2) == 0) return at;
            }
        }
        for (; end - p >= static_cast<std::ptrdiff_t>(n); ++p)
            if (std::memcmp(p, part.data(), n) == 0) return p;
        return nullptr;
    }
#endif
    // Where each searched column of the program begins in its folded text: column k is
    // [start[k], start[k + 1] - 1), a NUL follows it.
    using ColumnStarts = std::array<std::size_t, kSearchedColumns.size() + 1>;
    static ColumnStarts ColumnStartsOf(const ProgramRecord& program) {
        ColumnStarts start{};
        for (std::size_t k = 0; k < kSearchedColumns.size(); ++k)
            start[k + 1] = start[k] + program.Column(kSearchedColumns[k]).size() + 1;
        return start;
    }
    static ColumnStarts ColumnStartsOf(std::string_view folded) {
        ColumnStarts start{};
        for (std::size_t k = 0; k < kSearchedColumns.size(); ++k) {
            const std::size_t nul = folded.find('\0', start[k]);
            start[k + 1] = (nul == std::string_view::npos ? folded.size() : nul) + 1;
        }
        return start;
    }
    // A text of the length found at the position lies within one column, not across its end.
    static bool InOneColumn(const ColumnStarts& start, std::size_t length, std::size_t at) {
        for (std::size_t k = 0; k < kSearchedColumns.size(); ++k)
            if (at < start[k + 1]) return at + length < start[k + 1];
        return false; // past the last column, where a shortened text left NULs
    }
    // The columns from the one at the first place of the longest plain run on: those before it
    // do not hold the run.
    bool AnyWholeColumn(std::string_view folded, const ColumnStarts& start, std::size_t first) const {
        for (std::size_t k = 0; k < kSearchedColumns.size(); ++k) {
            if (first >= start[k + 1]) continue;
            const std::string_view column = folded.substr(start[k], start[k + 1] - 1 - start[k]);
            if (Holds(column, required_) && MatchWhole(column, *tokens_)) return true;
        }
        return false;
    }

    std::string_view pattern_;
    std::optional<std::vector<PatternToken>> tokens_;
    bool wildcards_;
    std::string required_;
    bool patternHasNul_;
    bool anchoredStart_ = false, anchoredEnd_ = false, hasStar_ = false;
    std::size_t key_ = 0;
    std::vector<Piece> pieces_;
};

} // namespace

bool MatchText(std::string_view text, std::string_view pattern) { return TextMatcher(pattern)(text); }

void MarkMatchingPrograms(const ProgramTable& programs, std::string_view pattern, std::vector<char>& marked) {
    TextMatcher(pattern).MarkMatches(programs, marked);
}

} // namespace vx
