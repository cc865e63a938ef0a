// The case-blind comparison three ways — the database's collation over UTF-8, the C++ comparison
// over UTF-16 and the folded keys — against one order of classes of equal texts. The texts share
// prefixes that end inside a character, so the shortcut over identical bytes is tried too.
#include "platform/db/connection.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

using namespace db;

namespace {

// Ascending; the texts of one class are equal.
const std::vector<std::vector<QString>> kClasses = {
    {""},
    {"0"},
    {"a", "A"},
    {"ab", "AB", "aB"},
    {"b"},
    {"z"},
    {"ω", "Ω"},
    {"а", "А"},
    {"ая"},
    {"е", "Е"},
    {"еж"},
    {"ё", "Ё"},
    {"ёж", "ЁЖ", "Ёж"},
    {"ж", "Ж"},
    {"жа", "ЖА"},
    {"жб"},
    {"Товар 10", "ТОВАР 10"},
    {"Товар 100 ЕЛЬ"},
    {"товар 100 ёлка"},
    {"Товар 11"},
    {"я", "Я"},
    {"ѐ"},
    {QString::fromUcs4(U"\U0001F600")},
    {QString::fromUcs4(U"\U0001F600a"), QString::fromUcs4(U"\U0001F600A")},
};

int sign(int v) { return (v > 0) - (v < 0); }

class Collation : public support::DbTest {};

TEST_F(Collation, DatabaseComparisonAndFoldedKeysAgreeOnTheOrder)
{
    for (size_t i = 0; i < kClasses.size(); ++i)
        for (size_t j = 0; j < kClasses.size(); ++j)
            for (const QString& a : kClasses[i])
                for (const QString& b : kClasses[j]) {
                    SCOPED_TRACE((a + " : " + b).toStdString());
                    const int expected = i < j ? -1 : i > j ? 1 : 0;
                    EXPECT_EQ(sign(compareNoCase(a, b)), expected);
                    const int inDatabase = db().scalar("SELECT CASE WHEN ?1 = ?2 COLLATE NOCASE THEN 0 "
                                                       "WHEN ?1 < ?2 COLLATE NOCASE THEN -1 ELSE 1 END",
                                                       {a, b})
                                               .toInt();
                    EXPECT_EQ(inDatabase, expected);
                    EXPECT_EQ(foldedKey(a) == foldedKey(b), expected == 0);
                    EXPECT_EQ(collationKey(a) == collationKey(b), expected == 0);
                    EXPECT_EQ(collationKey(a), collationKey(QByteArrayView(a.toUtf8())));
                }
}

TEST_F(Collation, MalformedBytesCompareByteByByteAfterACommonPrefix)
{
    // "ж" cut after its first byte, against the whole letter and a letter of the same first byte.
    auto cmp = [this](const char* a, const char* b) {
        return db().scalar(QStringLiteral("SELECT CASE WHEN CAST(%1 AS TEXT) = CAST(%2 AS TEXT) COLLATE NOCASE "
                                          "THEN 0 WHEN CAST(%1 AS TEXT) < CAST(%2 AS TEXT) COLLATE NOCASE THEN -1 "
                                          "ELSE 1 END").arg(a, b))
            .toInt();
    };
    EXPECT_EQ(cmp("x'D0B6D0'", "x'D0B6D0B0'"), 1);   // a bad character weighs as U+FFFD
    EXPECT_EQ(cmp("x'D0B6D0'", "x'D0B6D0'"), 0);
    EXPECT_EQ(cmp("x'D0B6B0'", "x'D0B6D0B0'"), -1);  // a lone continuation byte weighs as itself
    EXPECT_EQ(cmp("x'D0B6D0B0'", "x'D0B6D090'"), 0); // "жа" and "жА"
}

TEST_F(Collation, UpperAndLowerChangeEveryLetter)
{
    EXPECT_EQ(db().scalar("SELECT upper(?)", {QString("Товар abc 1")}).toString(), "ТОВАР ABC 1");
    EXPECT_EQ(db().scalar("SELECT upper(?)", {QString("plain ascii z")}).toString(), "PLAIN ASCII Z");
    EXPECT_EQ(db().scalar("SELECT lower(?)", {QString("PLAIN ASCII Z")}).toString(), "plain ascii z");
    EXPECT_EQ(db().scalar("SELECT lower(?)", {QString("ЁЛКА Z")}).toString(), "ёлка z");
    EXPECT_TRUE(db().scalar("SELECT upper(NULL)").isNull());
}

} // namespace
