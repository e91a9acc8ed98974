#include "mail/imapliteralguard.h"

#include <algorithm>
#include <cstring>

namespace Mail {

bool ImapLiteralGuard::feed(const char *data, std::size_t size)
{
    if (!m_error.isEmpty())
        return false;
    std::size_t at = 0;
    while (at < size) {
        if (m_literalLeft > 0) {
            const std::size_t skip =
                static_cast<std::size_t>(std::min<std::uint64_t>(m_literalLeft, size - at));
            m_literalLeft -= skip;
            at += skip;
            continue;
        }
        const char c = data[at++];
        scanClaim(c);
        if (!m_error.isEmpty())
            return false;
        if (c == '\n') {
            endOfLine();
            if (!m_error.isEmpty())
                return false;
            continue;
        }
        if (m_tailSize == sizeof m_tail) {
            std::memmove(m_tail, m_tail + 1, sizeof m_tail - 1);
            --m_tailSize;
            m_tailDropped = true;
        }
        m_tail[m_tailSize++] = c;
    }
    return true;
}

// libetpan reserves the space of a "{n}" as soon as it reads the closing
// brace, wherever on the line it stands and whether or not the line ends
// there, so every claim is checked, not only those that start a literal.
void ImapLiteralGuard::scanClaim(char c)
{
    if (c == '{') {
        m_claim = Claim{};
        m_inClaim = true;
        return;
    }
    if (!m_inClaim)
        return;
    if (c >= '0' && c <= '9' && !m_claim.plus) {
        const unsigned digit = static_cast<unsigned>(c - '0');
        m_claim.value = m_claim.value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : m_claim.value * 10 + digit;
        ++m_claim.digits;
        return;
    }
    if (c == '+' && m_claim.digits > 0 && !m_claim.plus) {
        m_claim.plus = true;
        return;
    }
    m_inClaim = false;
    if (c == '}' && m_claim.digits > 0 && m_claim.value > m_max)
        m_error = tooLarge(m_claim.value);
}

QString ImapLiteralGuard::tooLarge(std::uint64_t claimed) const
{
    return QStringLiteral("the server announced %1 bytes of data, more than the limit of %2 MiB")
        .arg(claimed)
        .arg(m_max / (1024 * 1024));
}

void ImapLiteralGuard::endOfLine()
{
    std::size_t end = m_tailSize;
    const bool dropped = m_tailDropped;
    m_tailSize = 0;
    m_tailDropped = false;
    if (end > 0 && m_tail[end - 1] == '\r')
        --end;
    if (end < 3 || m_tail[end - 1] != '}')
        return;
    --end;
    if (m_tail[end - 1] == '+')
        --end;
    std::size_t begin = end;
    while (begin > 0 && m_tail[begin - 1] >= '0' && m_tail[begin - 1] <= '9')
        --begin;
    if (begin == end)
        return;
    // A run of digits longer than the tail can only be a claim beyond any cap
    // (or a malformed line, which the parser refuses anyway).
    const bool tooLong = begin == 0 && dropped;
    if (!tooLong && (begin == 0 || m_tail[begin - 1] != '{'))
        return;
    std::uint64_t claimed = tooLong ? UINT64_MAX : 0;
    for (std::size_t i = begin; i < end && !tooLong; ++i) {
        const unsigned digit = static_cast<unsigned>(m_tail[i] - '0');
        if (claimed > (UINT64_MAX - digit) / 10) {
            claimed = UINT64_MAX;
            break;
        }
        claimed = claimed * 10 + digit;
    }
    if (claimed > m_max) {
        m_error = tooLarge(claimed);
        return;
    }
    m_literalLeft = claimed;
}

} // namespace Mail
