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
char32_t nextCodePoint(const unsigned char*& p, const unsigned char* end)
{
    const unsigned char c = *p++;
    if (c < 0x80)
        return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    char32_t cp = c & (0x3F >> extra);
    if (extra == 0)
        return c;
    for (int i = 0; i < extra; ++i) {
        if (p >= end || (*p & 0xC0) != 0x80)
            return 0xFFFD;
        cp = (cp << 6) | (*p++ & 0x3F);
    }
    return cp;
}

char32_t fold(char32_t cp)
{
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
std::uint64_t weight(char32_t folded)
{
    if (folded == 0x0451)
        return (static_cast<std::uint64_t>(0x0435) << 1) | 1;
    return static_cast<std::uint64_t>(folded) << 1;
}

int compareUtf8(const unsigned char* a, int na, const unsigned char* b, int nb)
{
    const unsigned char* ea = a + na;
    const unsigned char* eb = b + nb;
    while (a < ea && b < eb) {
        if (*a < 0x80 && *b < 0x80) {
            unsigned char x = *a++, y = *b++;
            if (x >= 'A' && x <= 'Z') x += 32;
            if (y >= 'A' && y <= 'Z') y += 32;
            if (x != y)
                return x < y ? -1 : 1;
            continue;
        }
        const std::uint64_t wa = weight(fold(nextCodePoint(a, ea)));
        const std::uint64_t wb = weight(fold(nextCodePoint(b, eb)));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a < ea) return 1;
    if (b < eb) return -1;
    return 0;
}

int collateNoCase(void*, int na, const void* a, int nb, const void* b)
{
    return compareUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}

QString argText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray u = s.toUtf8();
    sqlite3_result_text(ctx, u.constData(), u.size(), SQLITE_TRANSIENT);
}

void upperFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toUpper());
}

void lowerFn(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    resultText(ctx, argText(argv[0]).toLower());
}

// LIKE with % and _, case folded, with an optional escape character.
bool likeMatch(const std::u32string& pat, size_t pi, const std::u32string& str, size_t si, char32_t esc)
{
    while (pi < pat.size()) {
        char32_t pc = pat[pi];
        if (pc == U'%' ) {
            while (pi < pat.size() && pat[pi] == U'%')
                ++pi;
            if (pi == pat.size())
                return true;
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
    return si == str.size();
}

std::u32string folded(sqlite3_value* v)
{
    const auto* p = sqlite3_value_text(v);
    std::u32string out;
    if (!p)
        return out;
    const unsigned char* end = p + sqlite3_value_bytes(v);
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
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_collation(db, "NOCASE", SQLITE_UTF8, nullptr, collateNoCase);
    sqlite3_create_function(db, "upper", 1, flags, nullptr, upperFn, nullptr, nullptr);
    sqlite3_create_function(db, "lower", 1, flags, nullptr, lowerFn, nullptr, nullptr);
    sqlite3_create_function(db, "like", 2, flags, nullptr, likeFn, nullptr, nullptr);
    sqlite3_create_function(db, "like", 3, flags, nullptr, likeFn, nullptr, nullptr);
    sqlite3_create_function(db, "val", 1, flags, nullptr, valFn, nullptr, nullptr);
}

int compareNoCase(const QString& a, const QString& b)
{
    const QByteArray ua = a.toUtf8();
    const QByteArray ub = b.toUtf8();
    return compareUtf8(reinterpret_cast<const unsigned char*>(ua.constData()), ua.size(),
                       reinterpret_cast<const unsigned char*>(ub.constData()), ub.size());
}

} // namespace db
