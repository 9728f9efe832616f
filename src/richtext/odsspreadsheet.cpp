/*
 * Writes a grid snapshot as an OpenDocument spreadsheet package. contentXml() turns the titles and
 * rows into one table, and writeRow, writeCell and writeParagraph emit its cells and their text.
 * manifestXml() lists the package's parts, and write() packs both with the mimetype entry into a
 * ZIP archive through ZipWriter. Cell text keeps its line breaks, tabs and runs of blanks through
 * ODF's own elements. validSheetName() checks a name before it becomes the table's name.
 */
#include "odsspreadsheet.h"

#include "zipwriter.h"

#include <QXmlStreamWriter>

namespace {

const QString OfficeNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
const QString TableNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
const QString TextNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
const QString ManifestNs = QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");

// Writes blanks that a reader must not collapse: ODF readers fold runs of blanks into one and drop them at the
// start of a paragraph, so all but a single inner blank become <text:s/>.
void writeBlanks(QXmlStreamWriter& xml, int count, bool literalFirst) {
    // An inner run keeps its first blank as a plain character; e.g. three inner blanks become " "
    // followed by <text:s text:c="2"/>.
    if (literalFirst) {
        xml.writeCharacters(QStringLiteral(" "));
        --count;
    }
    // A single inner blank needs no element.
    if (count <= 0) return;
    xml.writeEmptyElement(TextNs, QStringLiteral("s"));
    // The count defaults to 1, so it is written only for two or more.
    if (count > 1) xml.writeAttribute(TextNs, QStringLiteral("c"), QString::number(count));
}

// One paragraph's text with its blanks and tabs kept; characters that XML cannot hold are left out.
void writeParagraph(QXmlStreamWriter& xml, QStringView text) {
    xml.writeStartElement(TextNs, QStringLiteral("p"));
    QString run;
    const auto flush = [&] {
        if (!run.isEmpty()) xml.writeCharacters(run);
        run.clear();
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        // The whole run of blanks is measured at once; it counts as inner only when text stands
        // before and after it, so leading and trailing blanks all become <text:s/>.
        if (c == u' ') {
            qsizetype end = i;
            while (end < text.size() && text.at(end) == u' ')
                ++end;
            flush();
            const bool inner = i > 0 && end < text.size();
            writeBlanks(xml, int(end - i), inner);
            i = end;
            continue;
        }
        if (c == u'\t') {
            flush();
            xml.writeEmptyElement(TextNs, QStringLiteral("tab"));
        } else if (c.unicode() >= 0x20 && c.unicode() != 0xFFFE && c.unicode() != 0xFFFF) {
            run.append(c);
        }
        ++i;
    }
    flush();
    xml.writeEndElement();
}

void writeCell(QXmlStreamWriter& xml, const QString& text) {
    // An empty cell gets no value type and no paragraph.
    if (text.isEmpty()) {
        xml.writeEmptyElement(TableNs, QStringLiteral("table-cell"));
        return;
    }
    xml.writeStartElement(TableNs, QStringLiteral("table-cell"));
    xml.writeAttribute(OfficeNs, QStringLiteral("value-type"), QStringLiteral("string"));
    QString normalized = text;
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    // Each line becomes a paragraph of its own, so "a\r\n\r\nb" gives three, the middle one empty.
    for (QStringView paragraph : QStringView(normalized).split(u'\n'))
        writeParagraph(xml, paragraph);
    xml.writeEndElement();
}

void writeRow(QXmlStreamWriter& xml, const QStringList& cells) {
    xml.writeStartElement(TableNs, QStringLiteral("table-row"));
    for (const QString& cell : cells)
        writeCell(xml, cell);
    xml.writeEndElement();
}

} // namespace

QByteArray OdsSpreadsheet::contentXml(const GridSnapshot& grid, const QString& sheetName, bool titleRow) {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(OfficeNs, QStringLiteral("office"));
    xml.writeNamespace(TableNs, QStringLiteral("table"));
    xml.writeNamespace(TextNs, QStringLiteral("text"));
    xml.writeStartElement(OfficeNs, QStringLiteral("document-content"));
    xml.writeAttribute(OfficeNs, QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeStartElement(OfficeNs, QStringLiteral("body"));
    xml.writeStartElement(OfficeNs, QStringLiteral("spreadsheet"));
    xml.writeStartElement(TableNs, QStringLiteral("table"));
    xml.writeAttribute(TableNs, QStringLiteral("name"), sheetName);
    // A table declares its columns before its rows.
    xml.writeEmptyElement(TableNs, QStringLiteral("table-column"));
    // One column element stands for all columns, repeated once per title; with one title or none
    // the attribute is left out.
    if (grid.titles.size() > 1)
        xml.writeAttribute(TableNs, QStringLiteral("number-columns-repeated"), QString::number(grid.titles.size()));
    // The titles are written as an ordinary first row, with no header marking.
    if (titleRow) writeRow(xml, grid.titles);
    for (const QStringList& row : grid.rows)
        writeRow(xml, row);
    xml.writeEndElement(); // table
    xml.writeEndElement(); // spreadsheet
    xml.writeEndElement(); // body
    xml.writeEndElement(); // document-content
    xml.writeEndDocument();
    return out;
}

QByteArray OdsSpreadsheet::manifestXml() {
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeNamespace(ManifestNs, QStringLiteral("manifest"));
    xml.writeStartElement(ManifestNs, QStringLiteral("manifest"));
    xml.writeAttribute(ManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
    // The root entry "/" carries the package's media type, the same bytes the mimetype entry
    // holds.
    xml.writeEmptyElement(ManifestNs, QStringLiteral("file-entry"));
    xml.writeAttribute(ManifestNs, QStringLiteral("full-path"), QStringLiteral("/"));
    xml.writeAttribute(ManifestNs, QStringLiteral("version"), QStringLiteral("1.2"));
    xml.writeAttribute(ManifestNs, QStringLiteral("media-type"), QString::fromLatin1(MimeType));
    xml.writeEmptyElement(ManifestNs, QStringLiteral("file-entry"));
    xml.writeAttribute(ManifestNs, QStringLiteral("full-path"), QStringLiteral("content.xml"));
    xml.writeAttribute(ManifestNs, QStringLiteral("media-type"), QStringLiteral("text/xml"));
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

void OdsSpreadsheet::write(const GridSnapshot& grid, const QString& fileName, const QString& sheetName, bool titleRow) {
    ZipWriter zip;
    // Readers recognise the package by this entry: first, stored, its bytes right after its name.
    zip.addData(QStringLiteral("mimetype"), QByteArray(MimeType), ZipWriter::Method::Stored);
    // The manifest and content are deflated, the method addData uses by default.
    zip.addData(QStringLiteral("META-INF/manifest.xml"), manifestXml());
    zip.addData(QStringLiteral("content.xml"), contentXml(grid, sheetName, titleRow));
    zip.write(fileName);
}

bool OdsSpreadsheet::validSheetName(const QString& name) {
    // A blank name, or one starting or ending with an apostrophe, is refused; e.g. "'Q1" fails
    // while "Q'1" passes.
    if (name.trimmed().isEmpty() || name.startsWith(u'\'') || name.endsWith(u'\'')) return false;
    // Any of [ ] * ? : / or a backslash anywhere in the name refuses it.
    for (const QChar c : name)
        if (QStringView(u"[]*?:/\\").contains(c)) return false;
    return true;
}
