// Text comparison that ignores letter case for Cyrillic as well as Latin, in Russian order
// (ё right after е), registered in place of SQLite's ASCII-only NOCASE, like, upper and lower.

#include "platform/db/connection.h"
#include "platform/db/conversions.h"

#include <sqlite3.h>

#include <QChar>
#include <QString>

#include <cstring>

namespace db {

namespace {

// Decodes one UTF-8 code point; malformed bytes are taken one by one.
inline char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    // The caller must make sure that p is before end, as the first byte is read unchecked.
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    // The lead byte tells how many continuation bytes follow. A stray continuation byte gets 0 and
    // is returned as its own value.
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    // Keeps only the payload bits of the lead byte: five, four or three for one, two or three
    // further bytes. D0 90 gives 0x10, then 0x410.
    char32_t cp = c & (0x3F >> extra);
    if (extra == 0)
        return c;
    for (int i = 0; i < extra; ++i) {
        // p stays on the byte that broke the sequence, so the next call starts a new character
        // there.
        if (p >= end || (*p & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

inline char32_t fold(char32_t cp)
{
    // ASCII and the common Cyrillic ranges are folded by arithmetic; other characters go to Qt's
    // case folding. Ё needs its own case because it lies outside the А to Я block.
    if (cp < 0x80)
        return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
    if (cp >= 0x0410 && cp <= 0x042F)
        return cp + 0x20;
    if (cp == 0x0401)
        return 0x0451;
    if (cp >= 0x0430 && cp <= 0x045F)
        return cp;
    if (cp <= 0xFFFF)
        return QChar::toCaseFolded(static_cast<char16_t>(cp));
    return QChar::toCaseFolded(static_cast<uint>(cp));
}

// Sort weight of a folded code point: ё sorts between е and ж.
inline std::uint32_t weight(char32_t folded)
{
    // Doubling the code points leaves an odd slot after each one: е is 0x86A, ё 0x86B and ж 0x86C.
    // ё therefore sorts next to е yet never equals it.
    if (folded == 0x0451)
        return (static_cast<std::uint32_t>(0x0435) << 1) | 1;
    return static_cast<std::uint32_t>(folded) << 1;
}

inline bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The weight of the character at p, which moves past it. Plain ASCII and two-byte Cyrillic,
// nearly all the text here, are decoded in place.
inline std::uint32_t nextWeight(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p;
    if (c < 0x80) {
        ++p;
        return std::uint32_t(c >= 'A' && c <= 'Z' ? c + 32 : c) << 1;
    }
    // These two lead bytes cover U+0400 to U+047F. A pair cut off by the end, or without its
    // continuation byte, goes to nextCodePoint instead.
    if ((c == 0xD0 || c == 0xD1) && p + 1 < end && continuation(p[1])) {
        const char32_t cp = (char32_t(c & 0x1F) << 6) | (p[1] & 0x3F);
        p += 2;
        return weight(fold(cp));
    }
    return weight(fold(nextCodePoint(p, end)));
}

// Identical bytes compare equal whatever they encode, so the comparison starts at the first
// difference, moved back to the start of its character. A byte that is no continuation byte
// always starts a character, however malformed the text before it.
int compareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb)
{
    const int n = na < nb ? na : nb;
    int i = 0;
    while (i < n && a[i] == b[i])
        ++i;
    if (i == na && i == nb)
        return 0;
    // А (D0 90) and Р (D0 A0) first differ in their second byte, so the start moves back to D0.
    // One index serves both texts because everything before it is identical.
    while (i > 0 && ((i < na && continuation(a[i])) || (i < nb && continuation(b[i]))))
        --i;
    const unsigned char* ea = a + na;
    const unsigned char* eb = b + nb;
    a += i;
    b += i;
    while (a < ea && b < eb) {
        const std::uint32_t wa = nextWeight(a, ea);
        const std::uint32_t wb = nextWeight(b, eb);
        // A pair that differs only in case has equal weights, so the loop goes on past the first
        // differing byte to a real difference.
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    // When one text runs out first, the longer one is greater: "ab" comes before "abc".
    if (a < ea) return 1;
    if (b < eb) return -1;
    return 0;
}

int compareViaUtf8(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareUtf8(reinterpret_cast<const unsigned char*>(ua.constData()), int(ua.size()),
                       reinterpret_cast<const unsigned char*>(ub.constData()), int(ub.size()));
}

// The weight of the UTF-16 character at i, which moves past it; false for a lone surrogate,
// which only its UTF-8 form compares exactly like the database does.
inline bool nextWeight16(const QChar* s, qsizetype n, qsizetype& i, std::uint32_t& w)
{
    // Must give the same weights as nextWeight for the same characters, or texts sorted in memory
    // would disagree with the database order. On false, i and w are left unchanged.
    const char16_t c = s[i].unicode();
    if (c < 0x80) {
        ++i;
        w = std::uint32_t(c >= 'A' && c <= 'Z' ? c + 32 : c) << 1;
        return true;
    }
    if (!QChar::isSurrogate(c)) {
        ++i;
        w = weight(fold(c));
        return true;
    }
    if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate()) {
        w = weight(fold(QChar::surrogateToUcs4(c, s[i + 1].unicode())));
        i += 2;
        return true;
    }
    return false;
}

int collateNoCase(void*, int na, const void* a, int nb, const void* b)
{
    return compareUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}

QString argText(sqlite3_value* v)
{
    // The text is fetched before its length: the first call may convert the value to UTF-8, and
    // the byte count has to be that of the converted form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite take its own copy, needed because the buffer dies when this
    // function returns.
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

// Plain ASCII text changes case byte by byte, without a round trip through UTF-16.
bool asciiCase(sqlite3_context* ctx, sqlite3_value* v, bool upper)
{
    // Sets a result only when it returns true; after false the caller must supply one.
    const auto* p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    if (!p)
        return false;
    for (int i = 0; i < n; ++i)
        if (p[i] >= 0x80)
            return false;
    QByteArray out(reinterpret_cast<const char*>(p), n);
    for (char& c : out) {
        if (upper && c >= 'a' && c <= 'z')
            c = char(c - 32);
        else if (!upper && c >= 'A' && c <= 'Z')
            c = char(c + 32);
    }
    sqlite3_result_text(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    return true;
}

void upperFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Null is answered first, as argText would turn it into empty text.
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (!asciiCase(ctx, argv[0], true))
        resultText(ctx, argText(argv[0]).toUpper());
}

void lowerFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    if (!asciiCase(ctx, argv[0], false))
        resultText(ctx, argText(argv[0]).toLower());
}

// LIKE with % and _, case folded, with an optional escape character.
bool likeMatch(const std::u32string& pat, size_t pi, const std::u32string& str, size_t si, char32_t esc)
{
    while (pi < pat.size()) {
        char32_t pc = pat[pi];
        if (pc == U'%' ) {
            // A run of % counts as one, and at the end of the pattern it matches whatever is left.
            while (pi < pat.size() && pat[pi] == U'%')
                ++pi;
            if (pi == pat.size())
                return true;
            // Tries the rest of the pattern at each later position of the text, calling itself and
            // stopping at the first match.
            for (size_t k = si; k <= str.size(); ++k)
                if (likeMatch(pat, pi, str, k, esc))
                    return true;
            return false;
        }
        if (si >= str.size())
            return false;
        if (pc == U'_') {
            ++pi; ++si;
            continue;
        }
        if (esc && pc == esc && pi + 1 < pat.size()) {
            pc = pat[++pi];
        }
        if (pc != str[si])
            return false;
        ++pi; ++si;
    }
    // The pattern must use up the whole text: "аб" does not match "абв".
    return si == str.size();
}

std::u32string folded(sqlite3_value* v)
{
    const auto* p = sqlite3_value_text(v);
    std::u32string out;
    if (!p)
        return out;
    const unsigned char* end = p + sqlite3_value_bytes(v);
    // Works by code point, so _ in a pattern stands for one character however many bytes it takes.
    // ё stays distinct from е here too.
    while (p < end)
        out.push_back(fold(nextCodePoint(p, end)));
    return out;
}

void likeFn(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    char32_t esc = 0;
    if (argc == 3) {
        const std::u32string e = folded(argv[2]);
        // Counted in characters, so a two-byte Cyrillic letter is allowed. A Null escape arrives
        // as empty text and raises this error. Folding it like the pattern keeps a capital letter
        // usable as the escape.
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        esc = e[0];
    }
    // like(pattern, text): SQLite passes the pattern first.
    sqlite3_result_int(ctx, likeMatch(folded(argv[0]), 0, folded(argv[1]), 0, esc) ? 1 : 0);
}

void valFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Null and numbers keep their type and value; text and blobs are read by Val.
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL: sqlite3_result_null(ctx); return;
    case SQLITE_INTEGER: sqlite3_result_int64(ctx, sqlite3_value_int64(argv[0])); return;
    case SQLITE_FLOAT: sqlite3_result_double(ctx, sqlite3_value_double(argv[0])); return;
    default: break;
    }
    const double v = Val(argText(argv[0]));
    if (v == static_cast<double>(static_cast<sqlite3_int64>(v)))
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(v));
    else
        sqlite3_result_double(ctx, v);
}

} // namespace

void registerTextFunctions(sqlite3* db)
{
    // SQLITE_DETERMINISTIC promises the same result for the same arguments, which SQLite needs
    // before it allows a function in an index expression.
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // An index on a NOCASE column is stored in this order, so a change to fold or weight calls for
    // reindexing existing databases.
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase);
    sqlite3_create_function(db, "upper", 1, flags, nullptr, upperFn, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, lowerFn, nullptr, nullptr);
    // The LIKE operator calls these functions, the three-argument form when there is an ESCAPE
    // clause, so both must be replaced to behave alike.
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFn, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFn, nullptr, nullptr);
    sqlite3_create_function(db, "val", 1, flags, nullptr, valFn, nullptr, nullptr);
}

int compareNoCase(const QString& a, const QString& b)
{
    const QChar* pa = a.constData();
    const QChar* pb = b.constData();
    const qsizetype na = a.size(), nb = b.size();
    const qsizetype n = na < nb ? na : nb;
    qsizetype i = 0;
    while (i < n && pa[i] == pb[i])
        ++i;
    if (i == na && i == nb)
        return 0;
    // A character takes at most two UTF-16 units, so one step back from a low surrogate reaches
    // its start.
    if (i > 0 && ((i < na && pa[i].isLowSurrogate()) || (i < nb && pb[i].isLowSurrogate())))
        --i;
    qsizetype x = i, y = i;
    while (x < na && y < nb) {
        std::uint32_t wa = 0, wb = 0;
        // Starts over on the complete texts in UTF-8, which gives the answer collateNoCase would
        // give.
        if (!nextWeight16(pa, na, x, wa) || !nextWeight16(pb, nb, y, wb))
            return compareViaUtf8(a, b);
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (x < na) return 1;
    if (y < nb) return -1;
    return 0;
}

// Builds a key for testing equality, not for sorting: ё keeps its own code, which in plain order
// falls after я. Use collationKey where the order matters.
QString foldedKey(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            out.append(QChar(c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c));
            ++i;
            continue;
        }
        char32_t cp = c;
        if (!QChar::isSurrogate(c)) {
            ++i;
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && s[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, s[i + 1].unicode());
            i += 2;
        } else {
            // A lone surrogate stands for what its UTF-8 form decodes to.
            const QByteArray u = QString(s[i]).toUtf8();
            const auto* p = reinterpret_cast<const unsigned char*>(u.constData());
            const auto* e = p + u.size();
            while (p < e) {
                const char32_t folded = fold(nextCodePoint(p, e));
                out.append(QString::fromUcs4(&folded, 1));
            }
            ++i;
            continue;
        }
        const char32_t folded = fold(cp);
        // Above 0xFFFF the character needs a surrogate pair, which fromUcs4 produces.
        if (folded <= 0xFFFF)
            out.append(QChar(char16_t(folded)));
        else
            out.append(QString::fromUcs4(&folded, 1));
    }
    return out;
}

namespace {

inline char* putWeight(char* out, std::uint32_t w)
{
    // Highest byte first, so comparing the bytes compares the weights: ё is 00 08 6B and ж is 00
    // 08 6C. Even the largest weight fits in 24 bits.
    out[0] = char(w >> 16);
    out[1] = char(w >> 8);
    out[2] = char(w);
    return out + 3;
}

} // namespace

// Keys compared as plain bytes sort as compareUtf8 does. The fixed width of three bytes per
// character lets the first differing character decide, and puts a text before its own
// continuations.
std::string collationKey(QByteArrayView utf8)
{
    // At most one character per byte.
    std::string key(size_t(utf8.size()) * 3, '\0');
    char* out = key.data();
    const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
    const auto* end = p + utf8.size();
    while (p < end)
        out = putWeight(out, nextWeight(p, end));
    // Cuts off the unused space: a two-byte Cyrillic letter reserved six bytes and filled three.
    key.resize(size_t(out - key.data()));
    return key;
}

std::string collationKey(const QString& text)
{
    // Room for one character per UTF-16 unit; a surrogate pair uses only half of its share.
    std::string key(size_t(text.size()) * 3, '\0');
    char* out = key.data();
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        std::uint32_t w = 0;
        // The part of the key already written is dropped and the whole text is encoded again.
        if (!nextWeight16(s, n, i, w)) {
            // A lone surrogate: the key of the UTF-8 form, as the database sees it.
            return collationKey(QByteArrayView(text.toUtf8()));
        }
        out = putWeight(out, w);
    }
    key.resize(size_t(out - key.data()));
    return key;
}

} // namespace db
