/*
 * Renders a grid snapshot as an A4 PDF written into an AtomicFile. write() splits the columns into
 * bands that fit the page width and hands each band to one Pager. The Pager wraps every cell with
 * wrapLines, starts pages (repeating the title row when asked) and places rows top to bottom,
 * moving or splitting a row that does not fit. Positions are device units at 600 per inch,
 * converted from points by fromPoints. The file is committed only after the painter has ended and
 * the writer has left its scope.
 */
#include "gridpdf.h"

#include "atomicfile.h"
#include "ioerror.h"
#include "platformtext.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <cmath>

namespace {

// Device units per inch: fine enough that font metrics and line positions need no rounding.
constexpr int Resolution = 600;
// Narrowest column in points; a smaller screen width, zero included, is raised to this.
constexpr qreal MinColumnPoints = 12;
// Width in points for a column whose title has no width in the snapshot.
constexpr qreal DefaultColumnPoints = 72;
// Space in points between a cell's border and its text, on each side.
constexpr qreal PaddingPoints = 2;

qreal fromPoints(qreal points) {
    // At 72 points per inch, e.g. 12 points become 12 * 600 / 72 = 100 device units.
    return points * Resolution / 72.0;
}

// The cell's text as lines that fit the width: paragraphs at line breaks, wrapped at word boundaries, or anywhere
// in a word longer than the width. An empty text has no line.
QStringList wrapLines(const QString& text, const QFont& font, QPaintDevice* device, qreal width) {
    QStringList lines;
    if (text.isEmpty()) return lines;
    QString normalized = text;
    // CRLF and lone CR become LF first, so "a\r\nb" splits into two paragraphs, not three.
    normalized.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QFontMetricsF metrics(font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // An empty paragraph measures zero width and passes the test below as an empty line, so blank
    // lines in the text keep their height.
    for (const QString& paragraph : normalized.split(u'\n')) {
        // Most cells are one short line: no layout needed.
        if (metrics.horizontalAdvance(paragraph) <= width) {
            lines << paragraph;
            continue;
        }
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each line gets the full width; the loop ends when no text is left and createLine()
        // returns an invalid line.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    return lines;
}

// Lays the rows out page by page for one band of columns.
class Pager {
public:
    Pager(QPdfWriter& pdf, QPainter& painter, const GridPdfOptions& options)
        : pdf_(pdf), painter_(painter), options_(options) {
        // The default font at the chosen point size; bold_ is the same font made bold, for titles.
        font_.setPointSizeF(options.fontSize);
        bold_ = font_;
        bold_.setBold(true);
        // Metrics against the PDF device give line height and ascent in its 600-per-inch units.
        const QFontMetricsF metrics(font_, &pdf);
        lineHeight_ = metrics.lineSpacing();
        ascent_ = metrics.ascent();
        padding_ = fromPoints(PaddingPoints);
        // Page height in device units, which the layout below treats as the space rows can fill.
        pageHeight_ = pdf.height();
    }

    // Prints every row in the columns (indexes and widths in device units), on pages of their own.
    void printBand(const GridSnapshot& grid, const QList<int>& columns, const QList<qreal>& widths) {
        columns_ = columns;
        widths_ = widths;
        titleLines_.clear();
        if (options_.titleRow)
            for (int i = 0; i < columns.size(); ++i)
                titleLines_ << wrapLines(grid.titles.value(columns[i]), bold_, &pdf_, widths[i] - 2 * padding_);
        // Each band starts on a page of its own; the first call adds no page because started_ is
        // still false.
        startPage();
        for (const QStringList& row : grid.rows) {
            QList<QStringList> cells;
            for (int i = 0; i < columns.size(); ++i)
                cells << wrapLines(row.value(columns[i]), font_, &pdf_, widths[i] - 2 * padding_);
            printRow(cells);
        }
    }

private:
    static int lineCount(const QList<QStringList>& cells) {
        // Starts at one, so a row of empty cells still takes one line of height.
        qsizetype n = 1;
        for (const QStringList& lines : cells)
            n = qMax(n, lines.size());
        return int(n);
    }
    // Whole lines that fit below top with padding above and below: e.g. 1000 units left, 2 *
    // padding = 33.3 and a line height of 100 give floor(9.67) = 9. Near the page end the result
    // can be zero or negative.
    int linesThatFit(qreal top) const { return int(std::floor((pageHeight_ - top - 2 * padding_) / lineHeight_)); }

    void startPage() {
        if (started_) pdf_.newPage();
        started_ = true;
        // Every page starts at its top edge; the title box, if any, is drawn there.
        y_ = 0;
        if (options_.titleRow) {
            drawLines(titleLines_, 0, lineCount(titleLines_), true);
        }
        // bodyTop_ marks where rows begin on this page, so printRow can tell whether the page is
        // still empty.
        bodyTop_ = y_;
    }

    void printRow(const QList<QStringList>& cells) {
        const int total = lineCount(cells);
        int start = 0;
        while (start < total) {
            const int remaining = total - start;
            // Recomputed on each pass, since startPage() moves y_ back up.
            int fit = linesThatFit(y_);
            if (remaining <= fit) {
                drawLines(cells, start, remaining, false);
                return;
            }
            // True when no row has been drawn on this page yet.
            const bool freshPage = y_ <= bodyTop_;
            // A row that fits a page of its own starts on the next page; a taller one is continued there.
            if (!freshPage && ((start == 0 && remaining <= linesThatFit(bodyTop_)) || fit <= 0)) {
                startPage();
                continue;
            }
            // On an empty page where no line fits below the titles, one line is drawn anyway, so
            // start advances and the loop ends. With 60 lines and 5 fitting, a row draws 5 here
            // and goes on with 55 on the next page.
            fit = qMax(fit, 1);
            drawLines(cells, start, fit, false);
            start += fit;
            startPage();
        }
    }

    void drawLines(const QList<QStringList>& cells, int start, int count, bool title) {
        // One box height for the whole row: count lines plus padding above and below, shared by
        // all its cells.
        const qreal height = count * lineHeight_ + 2 * padding_;
        painter_.setFont(title ? bold_ : font_);
        qreal x = 0;
        for (int i = 0; i < cells.size(); ++i) {
            const QRectF box(x, y_, widths_[i], height);
            if (title) painter_.fillRect(box, QColor(230, 230, 230));
            painter_.setPen(QPen(QColor(160, 160, 160), fromPoints(0.5)));
            painter_.drawRect(box);
            painter_.setPen(Qt::black);
            // Each cell's text is clipped to its box, and the painter's state is saved and
            // restored around it so the clip does not carry over to the next cell.
            painter_.save();
            painter_.setClipRect(box);
            const QStringList& lines = cells[i];
            // A cell with fewer lines than count stops early; the rest of its box stays blank.
            for (int l = 0; l < count && start + l < lines.size(); ++l)
                painter_.drawText(QPointF(x + padding_, y_ + padding_ + l * lineHeight_ + ascent_), lines[start + l]);
            painter_.restore();
            x += widths_[i];
        }
        y_ += height;
    }

    QPdfWriter& pdf_;
    QPainter& painter_;
    const GridPdfOptions& options_;
    QFont font_, bold_;
    qreal lineHeight_ = 0, ascent_ = 0, padding_ = 0, pageHeight_ = 0;
    QList<int> columns_;
    QList<qreal> widths_;
    QList<QStringList> titleLines_;
    qreal y_ = 0, bodyTop_ = 0;
    bool started_ = false;
};

} // namespace

QByteArray GridPdf::xmpMetadata(const QString& author, const QString& creatorTool) {
    // A fixed XMP packet with one RDF description; the author and creator tool are added only when
    // given.
    QString xmp = QStringLiteral("<?xpacket begin=\"\uFEFF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
                                 "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
                                 "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
                                 "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
                                 "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">\n");
    if (!author.isEmpty())
        xmp += QStringLiteral("<dc:creator><rdf:Seq><rdf:li>") + author.toHtmlEscaped() +
               QStringLiteral("</rdf:li></rdf:Seq></dc:creator>\n");
    if (!creatorTool.isEmpty())
        xmp +=
            QStringLiteral("<xmp:CreatorTool>") + creatorTool.toHtmlEscaped() + QStringLiteral("</xmp:CreatorTool>\n");
    xmp += QStringLiteral("</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>");
    return xmp.toUtf8();
}

void GridPdf::write(const GridSnapshot& grid, const QString& fileName, const GridPdfOptions& options) {
    // The PDF goes into the atomic file, and only commit() replaces fileName, so a throw before it
    // leaves the old file.
    AtomicFile file(fileName);
    file.open();
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(Resolution);
        pdf.setCreator(options.creator);
        // The document information of Qt's PDF has no author; the XMP metadata carries it.
        pdf.setDocumentXmpMetadata(xmpMetadata(options.author, options.creator));
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                      options.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                      options.margins, QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&pdf))
            throw IoError(
                PlatformText::text("rs_x_pdf_anlegen", "The PDF file \"%1\" cannot be started.").arg(fileName));
        Pager pager(pdf, painter, options);

        // Columns keep their screen widths; those that do not fit the page width go to the next band.
        const qreal pageWidth = pdf.width();
        QList<int> band;
        QList<qreal> widths;
        qreal used = 0;
        for (int c = 0; c < grid.titles.size(); ++c) {
            const qreal points = c < grid.widths.size() ? grid.widths[c] : DefaultColumnPoints;
            // Raised to the minimum and capped at the page width, e.g. 5 points become 12, which
            // is 100 units; a column wider than the page then fills a band of its own.
            const qreal width = qMin(fromPoints(qMax(points, MinColumnPoints)), pageWidth);
            // A column that would overflow closes the current band, which is printed at once; the
            // test on band.isEmpty() keeps at least one column in every band.
            if (!band.isEmpty() && used + width > pageWidth) {
                pager.printBand(grid, band, widths);
                band.clear();
                widths.clear();
                used = 0;
            }
            band << c;
            widths << width;
            used += width;
        }
        // Prints the last band; with no columns at all an empty band is printed, so the PDF still
        // gets its pages.
        if (!band.isEmpty() || grid.titles.isEmpty()) pager.printBand(grid, band, widths);
        painter.end();
    }
    file.commit();
}
