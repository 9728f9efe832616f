/*
 * Writes a plain HTML page piece by piece into a device. Each call turns its part into tags and
 * text and sends it at once as UTF-8, throwing IoError with the file's name when a write comes up
 * short. HtmlBeginDocument opens the page. HtmlBeginParagraph records the alignment in alignment_,
 * so a styled line with a different alignment first closes the open paragraph. HtmlEndDocument
 * closes the last paragraph and the page. Texts pass through HtmlEscape; levels and colour and
 * alignment names go out unescaped.
 */
#include "htmlwriter.h"

#include "atomicfile.h"
#include "ioerror.h"
#include "markupescape.h"
#include "resourcestrings.h"

#include <QDir>
#include <QFileDevice>
#include <QIODevice>

namespace {

// The sixteen HTML colour names, looked up by HtmlColorName with an index from 0 to 15.
const char* const ColorNames[16] = {"black", "silver", "gray",  "white",  "maroon", "red",  "purple", "fuchsia",
                                    "green", "lime",   "olive", "yellow", "navy",   "blue", "teal",   "aqua"};

// The name a device is known by in a message: the file it writes.
QString deviceName(const QIODevice& device) {
    // AtomicFile is checked first, so a message names the file it writes to.
    if (const auto* atomic = qobject_cast<const AtomicFile*>(&device)) return atomic->fileName();
    if (const auto* file = qobject_cast<const QFileDevice*>(&device)) return file->fileName();
    return QString();
}

} // namespace

QString HtmlColorName(int index, const QString& defaultName) {
    // An index outside 0 to 15 gives the default name, e.g. -1 gives defaultName.
    return index >= 0 && index < 16 ? QString::fromLatin1(ColorNames[index]) : defaultName;
}

QString HtmlAlignName(int alignment, const QString& defaultName) {
    switch (alignment) {
    case HtmlWriter::Left:
        return QStringLiteral("left");
    case HtmlWriter::Center:
        return QStringLiteral("center");
    case HtmlWriter::Right:
        return QStringLiteral("right");
    default:
        return defaultName;
    }
}

QString HtmlEscape(const QString& text) {
    return EscapeMarkup(text, MarkupMode::Html);
}

HtmlWriter::HtmlWriter(QIODevice& out) : out_(out) {}

void HtmlWriter::write(const QString& text) {
    // Escaped texts are ASCII; what the caller passes as it stands (a level, a default name) goes out as UTF-8.
    const QByteArray bytes = text.toUtf8();
    // Anything other than a full write, a short write or -1, becomes an IoError carrying the
    // device's error string.
    if (out_.write(bytes) == bytes.size()) return;
    const QString reason = out_.errorString();
    const QString name = deviceName(out_);
    throw IoError(rs(rs_x_datei_schreiben).arg(QDir::toNativeSeparators(name), reason), name, reason);
}

void HtmlWriter::writeLine(const QString& text) {
    write(text + QLatin1Char('\n'));
}

void HtmlWriter::HtmlBeginDocument(const QString& title, int background, int textColour) {
    writeLine(QStringLiteral("<HTML>"));
    writeLine(QStringLiteral("<HEAD>"));
    // The page declares no character set, so even the unescaped title must be ASCII to read right everywhere.
    writeLine(QStringLiteral("<TITLE>") + EscapeMarkup(title, MarkupMode::HtmlAscii) + QStringLiteral("</TITLE>"));
    writeLine(QStringLiteral("<BODY bgcolor=") + HtmlColorName(background, QStringLiteral("white")) +
              QStringLiteral(" text=") + HtmlColorName(textColour, QStringLiteral("black")) + QLatin1Char('>'));
    // The document starts with no paragraph of its own; Left is assumed until HtmlBeginParagraph
    // sets the alignment.
    alignment_ = Left;
}

void HtmlWriter::HtmlBeginParagraph(int alignment) {
    writeLine(QStringLiteral("<P align=") + HtmlAlignName(alignment, QStringLiteral("left")) + QLatin1Char('>'));
    alignment_ = alignment;
}

void HtmlWriter::HtmlHeading(const QString& level, const QString& text) {
    // The level goes out as given, e.g. "2" gives <H2>.
    writeLine(QStringLiteral("<H") + level + QLatin1Char('>'));
    writeLine(HtmlEscape(text) + QStringLiteral("</H") + level + QLatin1Char('>'));
}

void HtmlWriter::HtmlSpaces(int count) {
    // The spaces are written with no newline after them.
    if (count > 0) write(QStringLiteral("&nbsp;").repeated(count));
}

void HtmlWriter::HtmlStyledText(int flags, const QString& text) {
    QString out;
    // The tags open as I, B, U and close in the reverse order, so they nest: all three flags give
    // <I><B><U>text</U></B></I>.
    if (flags & Italic) out += QStringLiteral("<I>");
    if (flags & Bold) out += QStringLiteral("<B>");
    if (flags & Underline) out += QStringLiteral("<U>");
    out += HtmlEscape(text);
    if (flags & Underline) out += QStringLiteral("</U>");
    if (flags & Bold) out += QStringLiteral("</B>");
    if (flags & Italic) out += QStringLiteral("</I>");
    write(out);
}

void HtmlWriter::HtmlStyledLine(int alignment, int flags, const QString& text) {
    // A line with another alignment closes the paragraph and opens a new one with that alignment
    // before the text.
    if (alignment != alignment_) {
        writeLine(QStringLiteral("</P>"));
        HtmlBeginParagraph(alignment);
    }
    HtmlStyledText(flags, text);
    writeLine(QStringLiteral("<BR>"));
}

void HtmlWriter::HtmlLineBreak() {
    writeLine(QStringLiteral("<BR>"));
}

void HtmlWriter::HtmlEndDocument() {
    // Closes the paragraph that was opened last.
    writeLine(QStringLiteral("</P>"));
    writeLine(QString());
    writeLine(QStringLiteral("</BODY>"));
    writeLine(QStringLiteral("</HTML>"));
}
