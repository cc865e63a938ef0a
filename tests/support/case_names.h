#pragma once
// Readable names of parametrised test cases, built from the texts of a case. A case name holds
// only Latin letters, digits and "_", so Cyrillic is spelt in Latin letters.
#include <QString>

#include <initializer_list>
#include <string>

namespace support {

// One part of a case name: Cyrillic spelt in Latin letters, every run of other characters a name
// cannot hold as one "_"; "empty" for an empty text, "blank" for blanks alone, and "padded_" in
// front of a text with blanks around it.
inline std::string nameOf(const QString& text)
{
    static const char* const kLetters[] = {"a", "b", "v", "g", "d", "e", "zh", "z", "i", "y", "k",
                                           "l", "m", "n", "o", "p", "r", "s", "t", "u", "f", "kh",
                                           "ts", "ch", "sh", "shch", "", "y", "", "e", "yu", "ya"};
    if (text.isEmpty())
        return "empty";
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return "blank";
    if (trimmed != text)
        return "padded_" + nameOf(trimmed);
    std::string out;
    bool gap = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        std::string letter;
        if (c < 0x80 && ch.isLetterOrNumber())
            letter = char(c);
        else if (c == u'ё' || c == u'Ё')
            letter = "yo";
        else if (const char16_t lower = ch.toLower().unicode(); lower >= u'а' && lower <= u'я')
            letter = kLetters[lower - u'а'];
        if (!letter.empty() && ch.isUpper() && c >= 0x80)
            letter[0] = char(letter[0] - 'a' + 'A');
        if (letter.empty()) {
            // The two signs are letters without a sound; anything else parts the words.
            if (c != u'ь' && c != u'ъ' && c != u'Ь' && c != u'Ъ')
                gap = true;
            continue;
        }
        if (gap && !out.empty())
            out += '_';
        gap = false;
        out += letter;
    }
    return out.empty() ? "signs" : out;
}

inline std::string nameOf(const char* text) { return nameOf(QString::fromUtf8(text)); }

// The parts joined by "_".
inline std::string caseName(std::initializer_list<std::string> parts)
{
    std::string out;
    for (const std::string& part : parts)
        out += (out.empty() ? "" : "_") + part;
    return out;
}

} // namespace support
