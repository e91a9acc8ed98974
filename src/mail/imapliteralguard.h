#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace Mail {

// Largest literal ({n} followed by n bytes) an IMAP answer may carry, in
// bytes. The parser reserves a claimed literal in full before reading it, so
// an unchecked claim of {4294967295} would reserve 4 GiB.
inline constexpr std::uint64_t kMaxLiteralBytes = 64ull * 1024 * 1024;

// Follows the bytes a server sends, as they arrive, far enough to know where
// literals start and end: outside a literal a line ending in "{n}" (or the
// non-synchronising "{n+}") announces n bytes of literal data. A claim above
// the cap, anywhere outside literal data, is refused before the parser sees
// it.
class ImapLiteralGuard final
{
public:
    explicit ImapLiteralGuard(std::uint64_t maxLiteralBytes = kMaxLiteralBytes) : m_max(maxLiteralBytes) {}

    // False once a claim above the cap was seen; error() then describes it.
    bool feed(const char *data, std::size_t size);
    const QString &error() const { return m_error; }

private:
    void scanClaim(char c);
    void endOfLine();
    QString tooLarge(std::uint64_t claimed) const;

    struct Claim
    {
        std::uint64_t value = 0;
        int digits = 0;
        bool plus = false;
    };

    std::uint64_t m_max;
    std::uint64_t m_literalLeft = 0;
    // The last bytes of the current line: enough for "{" 20 digits "+}\r".
    char m_tail[24] = {};
    std::size_t m_tailSize = 0;
    bool m_tailDropped = false;
    bool m_inClaim = false; // inside "{digits" on the current line
    Claim m_claim;
    QString m_error;
};

} // namespace Mail
