/*
 * Unpacks a whole .xlsx archive into memory and turns its XML parts into sheets and cells.
 * readXlsx drives the work: unzip gives the parts by name, then styles and shared strings are
 * read, because readSheet resolves the indexes held by cells against both. The relationships are
 * read before workbook.xml, whose sheet entries name their parts through them. What the checks
 * reject leaves as an exception thrown by fail.
 */
#include "support/xlsx_reader.h"

#include "platform/excel/application.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cstring>
#include <stdexcept>

namespace support {

namespace {

[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

// Reads a little-endian number of up to four bytes. The loop starts at the highest byte, so the
// bytes 50 4b 05 06 give 0x06054b50. An offset taken from a damaged archive ends in an exception
// here, not in a read outside the buffer.
quint32 le(const QByteArray& b, qsizetype at, int bytes)
{
    if (at < 0 || at + bytes > b.size())
        fail(QStringLiteral("zip: read past the end"));
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

// The zip's members by name, unpacked.
QHash<QString, QByteArray> unzip(const QByteArray& zip)
{
    qsizetype eocd = -1;
    // The end record has 22 fixed bytes and then a comment of at most 65535, so the search runs
    // backwards from the last place it can start: 978 in a file of 1000 bytes. Data shorter than
    // 22 bytes skips the loop and fails below.
    for (qsizetype i = zip.size() - 22; i >= 0 && i >= zip.size() - 22 - 65535; --i) {
        if (le(zip, i, 4) == 0x06054b50) {
            eocd = i;
            break;
        }
    }
    if (eocd < 0)
        fail(QStringLiteral("zip: no end of central directory"));
    const int entries = int(le(zip, eocd + 10, 2));
    qsizetype at = le(zip, eocd + 16, 4);

    QHash<QString, QByteArray> members;
    for (int n = 0; n < entries; ++n) {
        if (le(zip, at, 4) != 0x02014b50)
            fail(QStringLiteral("zip: bad central directory entry"));
        // Method and sizes come from the central directory, since a local header may hold zero
        // sizes when the archive was written as a stream.
        const int method = int(le(zip, at + 10, 2));
        const quint32 packed = le(zip, at + 20, 4);
        const quint32 size = le(zip, at + 24, 4);
        const int nameLen = int(le(zip, at + 28, 2));
        const int extraLen = int(le(zip, at + 30, 2));
        const int commentLen = int(le(zip, at + 32, 2));
        const quint32 local = le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLen));
        // Moves to the next entry before this one is unpacked: for xl/workbook.xml with no extra
        // field or comment that is 46 + 15 = 61 bytes.
        at += 46 + nameLen + extraLen + commentLen;

        if (le(zip, local, 4) != 0x04034b50)
            fail(QStringLiteral("zip: bad local header of %1").arg(name));
        // The local header carries its own name and extra lengths, and its extra field may differ
        // from the central one, so the start of the data is worked out from the local lengths.
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        if (data + packed > zip.size())
            fail(QStringLiteral("zip: %1 is cut short").arg(name));

        QByteArray out;
        if (method == 0) {
            out = zip.mid(data, packed);
        } else if (method == 8) {
            out.resize(size);
            z_stream s;
            std::memset(&s, 0, sizeof s);
            // Negative window bits select raw deflate: a zip member has no zlib header or trailer,
            // and inflate would reject it otherwise.
            if (inflateInit2(&s, -MAX_WBITS) != Z_OK)
                fail(QStringLiteral("zip: inflateInit2"));
            s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zip.constData() + data));
            s.avail_in = packed;
            s.next_out = reinterpret_cast<Bytef*>(out.data());
            s.avail_out = size;
            // All the input and an output buffer of the declared size are given at once, so one
            // call has to reach the end of the stream. The state is released before the result is
            // checked, because fail throws.
            const int rc = inflate(&s, Z_FINISH);
            inflateEnd(&s);
            if (rc != Z_STREAM_END || s.total_out != size)
                fail(QStringLiteral("zip: cannot inflate %1").arg(name));
        } else {
            fail(QStringLiteral("zip: method %1 of %2").arg(method).arg(name));
        }
        members.insert(name, out);
    }
    return members;
}

// One cell format with its font and border already looked up, so that a cell can copy everything
// from a single entry.
struct Style {
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    QString alignment;
    QString numberFormat;
    QString top, bottom, left, right;
};

// The reader's atEnd() is also true after a parse error, so a loop over broken XML ends like a
// complete one. Calling this after the loop tells the two apart.
void checkXml(const QXmlStreamReader& xml, const QString& part)
{
    if (xml.hasError())
        fail(QStringLiteral("%1: %2").arg(part, xml.errorString()));
}

// Collects the cell formats in one pass; the position in the result is the number a cell gives in
// its s attribute. This relies on the stylesheet's order, where number formats, fonts and borders
// stand before cellXfs.
std::vector<Style> readStyles(const QByteArray& data)
{
    struct Font { QString name; double size = 0; bool bold = false; };
    struct Border { QString top, bottom, left, right; };
    std::vector<Font> fonts;
    std::vector<Border> borders;
    std::vector<Style> styles;
    // The built-in formats a writer may refer to by number.
    QHash<int, QString> numberFormats{{1, QStringLiteral("0")}, {2, QStringLiteral("0.00")},
                                      {3, QStringLiteral("#,##0")}, {4, QStringLiteral("#,##0.00")}};

    QXmlStreamReader xml(data);
    // Names the list being read and is empty outside the three. The same tags occur elsewhere,
    // such as xf in cellStyleXfs or font in dxfs, and counting those would shift the indexes.
    QString section;      // fonts, borders, cellXfs
    QString borderEdge;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            const auto n = xml.name();
            if (n == u"fonts" || n == u"borders" || n == u"cellXfs")
                section.clear();
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const auto n = xml.name();
        const auto attrs = xml.attributes();
        if (n == u"fonts" || n == u"borders" || n == u"cellXfs") {
            section = n.toString();
        } else if (n == u"numFmt") {
            // A format declared in the part replaces a built-in one of the same number.
            numberFormats.insert(attrs.value("numFmtId").toInt(), attrs.value("formatCode").toString());
        } else if (section == u"fonts") {
            // A b element without val means bold, so only a val of "0" switches it off.
            if (n == u"font") fonts.emplace_back();
            else if (n == u"name") fonts.back().name = attrs.value("val").toString();
            else if (n == u"sz") fonts.back().size = attrs.value("val").toDouble();
            else if (n == u"b") fonts.back().bold = attrs.value("val") != u"0";
        } else if (section == u"borders") {
            if (n == u"border") {
                borders.emplace_back();
            } else if (n == u"left" || n == u"right" || n == u"top" || n == u"bottom") {
                const QString style = attrs.value("style").toString();
                Border& b = borders.back();
                (n == u"left" ? b.left : n == u"right" ? b.right : n == u"top" ? b.top : b.bottom) = style;
            }
        } else if (section == u"cellXfs") {
            if (n == u"xf") {
                Style s;
                // A number with no entry gives an empty string; that is how 0, the general format,
                // comes out unless the part declares it.
                s.numberFormat = numberFormats.value(attrs.value("numFmtId").toInt());
                const size_t font = attrs.value("fontId").toUInt();
                const size_t border = attrs.value("borderId").toUInt();
                // An index past the end keeps the defaults of Style.
                if (font < fonts.size()) {
                    s.fontName = fonts[font].name;
                    s.fontSize = fonts[font].size;
                    s.bold = fonts[font].bold;
                }
                if (border < borders.size()) {
                    s.top = borders[border].top;
                    s.bottom = borders[border].bottom;
                    s.left = borders[border].left;
                    s.right = borders[border].right;
                }
                styles.push_back(s);
            } else if (n == u"alignment" && !styles.empty()) {
                // The alignment element is a child of xf, so it arrives after its style was pushed
                // and is added to the last one.
                styles.back().alignment = attrs.value("horizontal").toString();
            }
        }
    }
    checkXml(xml, QStringLiteral("styles"));
    return styles;
}

// Each si element adds one entry, even an empty one, to keep later indexes in step. Rich text is
// split over several t elements, which are joined: "Net " and "price" become "Net price".
QStringList readSharedStrings(const QByteArray& data)
{
    QStringList strings;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"si")
            strings.push_back(QString());
        else if (xml.isStartElement() && xml.name() == u"t" && !strings.isEmpty())
            strings.back() += xml.readElementText();
    }
    checkXml(xml, QStringLiteral("sharedStrings"));
    return strings;
}

XlsxSheet readSheet(const QByteArray& data, const QString& name, const QStringList& strings,
                    const std::vector<Style>& styles)
{
    XlsxSheet sheet;
    sheet.name = name;
    QXmlStreamReader xml(data);
    QString address, type;
    // Points into sheet.cells; std::map does not move its elements, so adding cells leaves the
    // pointer valid. It is null until the first c element.
    XlsxCell* current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        const auto n = xml.name();
        const auto a = xml.attributes();
        if (n == u"row" && a.hasAttribute("ht")) {
            sheet.rowHeights[a.value("r").toInt()] = a.value("ht").toDouble();
        } else if (n == u"pageSetUpPr") {
            sheet.fitToPage = a.value("fitToPage") == u"1";
        } else if (n == u"col") {
            // One col element covers a range: min 2 and max 4 give columns 2, 3 and 4 the same
            // width and hidden flag.
            const int first = a.value("min").toInt();
            const int last = a.value("max").toInt();
            for (int c = first; c <= last; ++c)
                sheet.columns[c] = {a.value("width").toDouble(), a.value("hidden") == u"1"};
        } else if (n == u"c") {
            address = a.value("r").toString();
            type = a.value("t").toString();
            current = &sheet.cells[address];
            // A cell without an s attribute reads as 0 and takes the first style. The style is
            // copied here, before the value arrives, because formatting a number needs
            // numberFormat.
            const size_t s = a.value("s").toUInt();
            if (s < styles.size()) {
                const Style& st = styles[s];
                current->fontName = st.fontName;
                current->fontSize = st.fontSize;
                current->bold = st.bold;
                current->alignment = st.alignment;
                current->numberFormat = st.numberFormat;
                current->borderTop = st.top;
                current->borderBottom = st.bottom;
                current->borderLeft = st.left;
                current->borderRight = st.right;
            }
        } else if (n == u"v" && current) {
            const QString v = xml.readElementText();
            if (type == u"s") {
                // The value of a shared string cell is an index into strings; the check lets the
                // failure name the sheet and cell.
                const int i = v.toInt();
                if (i < 0 || i >= strings.size())
                    fail(QStringLiteral("%1!%2: no shared string %3").arg(name, address, v));
                current->text = strings[i];
            } else if (type == u"str" || type == u"inlineStr") {
                current->text = v;
            } else {
                current->isNumber = true;
                current->number = v.toDouble();
                current->text = excel::formattedText(current->number, current->numberFormat);
            }
        } else if (n == u"t" && current && type == u"inlineStr") {
            // Appended, since an inline string may also be split into several runs.
            current->text += xml.readElementText();
        } else if (n == u"f" && current) {
            // The f element precedes v within a cell, so a formula is refused before its stored
            // result could pass for a plain value.
            fail(QStringLiteral("%1!%2 holds a formula").arg(name, address));
        } else if (n == u"pageMargins") {
            sheet.leftMargin = a.value("left").toDouble();
            sheet.rightMargin = a.value("right").toDouble();
            sheet.topMargin = a.value("top").toDouble();
            sheet.bottomMargin = a.value("bottom").toDouble();
        } else if (n == u"pageSetup") {
            sheet.orientation = a.value("orientation").toString();
            sheet.paperSize = a.value("paperSize").toInt();
            // Absent attributes keep the default of 1; reading them anyway would give 0, which
            // means as many pages as needed.
            if (a.hasAttribute("fitToWidth"))
                sheet.fitToWidth = a.value("fitToWidth").toInt();
            if (a.hasAttribute("fitToHeight"))
                sheet.fitToHeight = a.value("fitToHeight").toInt();
        }
    }
    checkXml(xml, name);
    return sheet;
}

} // namespace

// Null when the sheet has no such cell; otherwise the pointer belongs to the sheet and must not
// outlive it.
const XlsxCell* XlsxSheet::cell(const QString& address) const
{
    const auto it = cells.find(address);
    return it == cells.end() ? nullptr : &it->second;
}

QString XlsxSheet::text(const QString& address) const
{
    const XlsxCell* c = cell(address);
    return c ? c->text : QString();
}

XlsxBook readXlsx(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot open %1").arg(path));
    const auto members = unzip(file.readAll());
    // Fetches a part the reader cannot do without; optional parts are tested with contains
    // instead.
    const auto part = [&](const QString& name) {
        const auto it = members.constFind(name);
        if (it == members.cend())
            fail(QStringLiteral("missing part %1").arg(name));
        return it.value();
    };

    const std::vector<Style> styles = readStyles(part(QStringLiteral("xl/styles.xml")));
    // A workbook without shared strings may omit this part. The list is then empty, and a cell
    // that still refers to it fails in readSheet.
    const QStringList strings = members.contains(QStringLiteral("xl/sharedStrings.xml"))
        ? readSharedStrings(members.value(QStringLiteral("xl/sharedStrings.xml")))
        : QStringList();

    QHash<QString, QString> targets;
    {
        QXmlStreamReader xml(part(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.name() == u"Relationship")
                targets.insert(xml.attributes().value("Id").toString(), xml.attributes().value("Target").toString());
        }
        checkXml(xml, QStringLiteral("workbook.xml.rels"));
    }

    XlsxBook book;
    QXmlStreamReader xml(part(QStringLiteral("xl/workbook.xml")));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"workbookView") {
            book.activeSheet = xml.attributes().value("activeTab").toInt();
        } else if (xml.name() == u"sheet") {
            const QString name = xml.attributes().value("name").toString();
            QString target;
            // The relationship id is a namespaced attribute, usually written r:id. Comparing the
            // local name works for any prefix and does not match sheetId.
            for (const auto& attr : xml.attributes())
                if (attr.name() == u"id")
                    target = targets.value(attr.value().toString());
            if (target.isEmpty())
                fail(QStringLiteral("sheet %1 has no part").arg(name));
            // A target with a leading slash counts from the archive root, others from xl/:
            // "/xl/worksheets/sheet1.xml" and "worksheets/sheet1.xml" both give
            // "xl/worksheets/sheet1.xml".
            const QString partName = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
            book.sheets.push_back(readSheet(part(partName), name, strings, styles));
        }
    }
    checkXml(xml, QStringLiteral("workbook.xml"));

    if (members.contains(QStringLiteral("docProps/core.xml"))) {
        QXmlStreamReader core(members.value(QStringLiteral("docProps/core.xml")));
        while (!core.atEnd()) {
            core.readNext();
            if (core.isStartElement() && core.name() == u"title")
                book.title = core.readElementText();
        }
    }
    return book;
}

} // namespace support
