/*
 * Generates a Word bibliography style sheet as XSLT text, one string per line. lines() assembles
 * it in a fixed order: a root template answering Word's version and name queries, the important
 * fields of a book, a bibliography template per source type, the Bibliography wrapper page, a
 * citation template per source type, and a template that silences stray text. Both block writers
 * go through writeItems, which turns every template item into style tags and either literal text
 * or a source read resolved by valuePath.
 */
#include "wordstylesheet.h"

#include "atomicfile.h"
#include "markupescape.h"
#include "recordtable.h"
#include "templatefields.h"
#include "wordfields.h"

namespace {

// The XPath of the persons in a source's author list; valuePath returns it for the Autor field,
// and writeItems singles the author out by it.
const QString PersonPath = QStringLiteral("b:Author/b:Author/b:NameList/b:Person");
// The source types that get both a bibliography template and a citation template; a source of any
// other type matches none of these templates.
const char* const SourceTypes[] = {"Book", "JournalArticle", "BookSection", "ConferenceProceedings", "Report", "Misc"};

QString htmlOpeningTag() {
    return QStringLiteral("<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                          "xmlns:w=\"urn:schemas-microsoft-com:office:word\" "
                          "xmlns=\"http://www.w3.org/TR/REC-html40\">");
}

QString valueOf(const QString& path) {
    return QStringLiteral("<xsl:value-of select=\"") + path + QStringLiteral("\"/>");
}

QString textOf(const QString& text) {
    return QStringLiteral("<xsl:text>") + text + QStringLiteral("</xsl:text>");
}

} // namespace

WordStyleSheet::WordStyleSheet(const RecordTable& table, const TemplateList& citation, const TemplateList& bibliography,
                               const QDate& date)
    : table_(table), citation_(citation), bibliography_(bibliography), date_(date) {}

QString WordStyleSheet::valuePath(const QString& itemName) const {
    const int field = TemplateFields::fieldIndex(table_, itemName);
    if (field < 0) return QString();
    const QString& name = table_.field(field).name;
    if (name == QLatin1String("Autor")) return PersonPath;
    return WordFields::styleSheetPath(name);
}

void WordStyleSheet::writeItems(QStringList& lines, const TemplateList& entryTemplate, Block block) const {
    const QList<TemplateItem> items = entryTemplate.items();
    for (int i = 0; i < items.size(); ++i) {
        const TemplateItem& item = items[i];
        const TemplateCode& code = item.code();
        // Tags open in the order bold, underline, italic and close in reverse below, so they
        // always nest.
        if (code.bold()) lines << QStringLiteral("<b>");
        if (code.underline()) lines << QStringLiteral("<u>");
        if (code.italic()) lines << QStringLiteral("<i>");

        if (item.isLiteral()) {
            // Word decides for each source, as the formatter does for each record: a separator stands only when
            // the field after it has a value, a closing bracket always.
            const QString text = textOf(EscapeMarkup(item.name(), MarkupMode::XmlText));
            // Without a next item the path stays empty, so a trailing literal without a bracket
            // writes an empty line instead of its text.
            const QString nextPath = i + 1 < items.size() ? valuePath(items[i + 1].name()) : QString();
            // Traced on the citation preset: « (» comes before Jahr and is wrapped in an xsl:if on
            // Jahr's path, while «)» holds a bracket and is written unconditionally.
            if (item.name().contains(QLatin1Char(')')) || item.name().contains(QLatin1Char(']')))
                lines << text;
            else if (!nextPath.isEmpty())
                lines << QStringLiteral("<xsl:if test=\"string(") + nextPath + QStringLiteral(")!=''\">") + text +
                             QStringLiteral("</xsl:if>");
            else
                lines << QString();
        } else if (valuePath(item.name()) == PersonPath) {
            // In XSLT 1.0, value-of on a path that selects several persons gives the string of the
            // first person in document order.
            const QString first = valueOf(PersonPath + QStringLiteral("/b:First"));
            const QString last = valueOf(PersonPath + QStringLiteral("/b:Last"));
            QStringList fragment;
            // The raw character is used rather than authorFormat(): a code shorter than five
            // characters reads '0' and writes «First Last», and any character other than 0, 1 or 2
            // writes an empty line.
            switch (code.at(TemplateCode::Author).unicode()) {
            case '0':
                fragment = {first, textOf(QStringLiteral(" ")), last};
                break;
            case '1':
                fragment = {last};
                break;
            case '2':
                fragment = {last, textOf(QStringLiteral(", ")), first};
                break;
            default:
                fragment = {QString()};
            }
            // A citation gets the fragment joined on one line; a bibliography entry gets each part
            // on a line of its own, for example three lines for format '2'.
            if (block == Block::Citation)
                lines << fragment.join(QString());
            else
                lines << fragment;
        } else {
            const QString path = valuePath(item.name());
            // A field item whose name resolves to no field of the table writes an empty line.
            lines << (path.isEmpty() ? QString() : valueOf(path));
        }

        if (code.italic()) lines << QStringLiteral("</i>");
        if (code.underline()) lines << QStringLiteral("</u>");
        if (code.bold()) lines << QStringLiteral("</b>");
    }
}

void WordStyleSheet::WriteCitationXsl(QStringList& lines) const {
    lines << htmlOpeningTag() << QStringLiteral("<head></head>") << QStringLiteral("<body>");
    writeItems(lines, citation_, Block::Citation);
    // The closing </xsl:template> pairs with the opening match line that lines() writes before
    // each call; WriteBibliographyXsl closes its template the same way.
    lines << QStringLiteral("</body>") << QStringLiteral("</html>") << QStringLiteral("</xsl:template>");
}

void WordStyleSheet::WriteBibliographyXsl(QStringList& lines) const {
    lines << QStringLiteral("<p>");
    writeItems(lines, bibliography_, Block::Bibliography);
    lines << QStringLiteral("</p>") << QStringLiteral("</xsl:template>");
}

QStringList WordStyleSheet::lines() const {
    QStringList lines;
    // The output is declared as us-ascii HTML, while the style sheet file itself is written as
    // UTF-8.
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")
          << QStringLiteral("<xsl:stylesheet version=\"1.0\" xmlns:xsl=\"http://www.w3.org/1999/XSL/Transform\" "
                            "xmlns:msxsl=\"urn:schemas-microsoft-com:xslt\" xmlns:b=\"") +
                 WordFields::Namespace + QStringLiteral("\" xmlns:t=\"http://www.microsoft.com/temp\">")
          << QStringLiteral("<xsl:output method=\"html\" encoding=\"us-ascii\"/>");

    // What Word asks of a style: its version and its name.
    const QString name = textOf(QStringLiteral("Quorix"));
    // Word asks the root for b:version or b:StyleName; the version is the date as year.month.day
    // without zero padding, so month 3 and day 5 end in «.3.5».
    lines << QStringLiteral("<xsl:template match=\"/\">") << QStringLiteral("<xsl:apply-templates select=\"*\" />")
          << QStringLiteral("<xsl:choose>") << QStringLiteral("<xsl:when test=\"b:version\">")
          << textOf(QStringLiteral("%1.%2.%3").arg(date_.year()).arg(date_.month()).arg(date_.day()))
          << QStringLiteral("</xsl:when>") << QStringLiteral("<xsl:when test=\"b:StyleName\">") << name
          << QStringLiteral("</xsl:when>") << QStringLiteral("<xsl:when test=\"b:StyleNameLocalized\">")
          << QStringLiteral("<xsl:choose>");
    // Each listed Lcid gets the same, untranslated name.
    for (const char* lcid : {"1031", "1033", "1036", "1034", "1048"})
        lines << QStringLiteral("<xsl:when test=\"b:StyleNameLocalized/b:Lcid='%1'\">").arg(QLatin1String(lcid)) << name
              << QStringLiteral("</xsl:when>");
    lines << QStringLiteral("</xsl:choose>") << QStringLiteral("</xsl:when>") << QStringLiteral("</xsl:choose>")
          << QStringLiteral("</xsl:template>");

    lines << QStringLiteral("<xsl:template match=\"b:GetImportantFields[b:SourceType = 'Book']\">")
          << QStringLiteral("<b:ImportantFields>");
    // Only the Book source type declares important fields, and these paths are written as literal
    // text, not read from a source.
    for (const char* path : {"b:Author/b:Author/b:NameList", "b:Title", "b:Year", "b:City", "b:Publisher"})
        lines << QStringLiteral("<b:ImportantField>") << textOf(QLatin1String(path))
              << QStringLiteral("</b:ImportantField>");
    lines << QStringLiteral("</b:ImportantFields>") << QStringLiteral("</xsl:template>");

    // Each source type gets an identical copy of the bibliography block.
    for (const char* type : SourceTypes) {
        lines << QStringLiteral("<xsl:template match=\"b:Source[b:SourceType = '%1']\">").arg(QLatin1String(type));
        WriteBibliographyXsl(lines);
    }

    // Word applies this template to the whole bibliography; apply-templates hands each child to
    // the per-type source templates written above.
    lines << QStringLiteral("<xsl:template match=\"b:Bibliography\">") << htmlOpeningTag() << QStringLiteral("<head>")
          << QStringLiteral("<style>") << QStringLiteral("p.MsoBibliography, li.MsoBibliography, div.MsoBibliography")
          << QStringLiteral("</style>") << QStringLiteral("</head>") << QStringLiteral("<body>")
          << QStringLiteral("<xsl:apply-templates select=\"*\"></xsl:apply-templates>") << QStringLiteral("</body>")
          << QStringLiteral("</html>") << QStringLiteral("</xsl:template>");

    // After the bibliography templates, so that a source inside a citation takes its citation template.
    for (const char* type : SourceTypes) {
        lines << QStringLiteral("<xsl:template match=\"b:Citation/b:Source[b:SourceType = '%1']\">")
                     .arg(QLatin1String(type));
        WriteCitationXsl(lines);
    }

    // The empty text() template stops XSLT's built-in rule from copying the text of unmatched
    // nodes into the output.
    lines << QStringLiteral("<xsl:template match=\"text()\" />") << QStringLiteral("</xsl:stylesheet>");
    return lines;
}

void WordStyleSheet::write(const QString& fileName) const {
    QString text;
    for (const QString& line : lines())
        text += line + QLatin1Char('\n');
    AtomicFile::write(fileName, text.toUtf8());
}
