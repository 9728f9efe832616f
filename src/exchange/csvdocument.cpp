#include "csvdocument.h"

#include "atomicfile.h"

namespace {

constexpr char Quote = '"';

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

bool isLineEnd(char c) {
    return c == '\n' || c == '\r';
}

// The position after the line end at pos (CR LF counts as one).
qsizetype afterLineEnd(QByteArrayView text, qsizetype pos) {
    return text.at(pos) == '\r' && pos + 1 < text.size() && text.at(pos + 1) == '\n' ? pos + 2 : pos + 1;
}

QByteArrayView trimmedBlanks(QByteArrayView s) {
    qsizetype begin = 0;
    qsizetype end = s.size();
    while (begin < end && isBlank(s.at(begin)))
        ++begin;
    while (end > begin && isBlank(s.at(end - 1)))
        --end;
    return s.sliced(begin, end - begin);
}

} // namespace

// ---------------------------------------------------------------- reading

bool CsvReader::next(QList<QByteArrayView>& cells) {
    cells.clear();
    unquoted_.clear();
    const QByteArrayView text = text_;
    const qsizetype n = text.size();
    qsizetype i = pos_;
    // A line with no characters at all (a blank line an editor left) holds no cell.
    while (i < n && isLineEnd(text.at(i)))
        i = afterLineEnd(text, i);
    if (i >= n) {
        pos_ = n;
        return false;
    }
    for (;;) {
        while (i < n && isBlank(text.at(i)))
            ++i;
        if (i < n && text.at(i) == Quote) {
            ++i;
            // Most quoted cells hold neither a doubled quotation mark nor CR: they stay views into the text.
            const qsizetype start = i;
            qsizetype end = n; // end of the cell's text while it is a view
            QByteArray value;
            bool copied = false;
            for (;;) {
                const qsizetype from = i;
                while (i < n && text.at(i) != Quote && text.at(i) != '\r')
                    ++i;
                if (copied) value.append(text.sliced(from, i - from));
                if (i >= n) { // an unclosed quotation runs to the end of the text
                    unclosed_ = true;
                    break;
                }
                const bool doubled = text.at(i) == Quote && i + 1 < n && text.at(i + 1) == Quote;
                if (text.at(i) == Quote && !doubled) {
                    end = i++;
                    break;
                }
                if (!copied) {
                    value = text.sliced(start, i - start).toByteArray();
                    copied = true;
                }
                if (doubled) {
                    value.append(Quote);
                    i += 2;
                } else {
                    value.append('\n');
                    i = afterLineEnd(text, i);
                }
            }
            // Text between the closing quotation mark and the separator still belongs to the cell.
            const qsizetype restFrom = i;
            while (i < n && text.at(i) != separator_ && !isLineEnd(text.at(i)))
                ++i;
            const QByteArrayView rest = trimmedBlanks(text.sliced(restFrom, i - restFrom));
            if (!copied && rest.isEmpty()) {
                cells.append(text.sliced(start, end - start));
            } else {
                if (!copied) value = text.sliced(start, end - start).toByteArray();
                value.append(rest);
                unquoted_.append(value);
                cells.append(QByteArrayView(unquoted_.last()));
            }
        } else {
            const qsizetype start = i;
            while (i < n && text.at(i) != separator_ && !isLineEnd(text.at(i)))
                ++i;
            cells.append(trimmedBlanks(text.sliced(start, i - start)));
        }
        if (i < n && text.at(i) == separator_) {
            ++i;
            continue;
        }
        if (i < n) i = afterLineEnd(text, i);
        break;
    }
    pos_ = i;
    return true;
}

CsvFileReader::CsvFileReader(Utf8FileLines& file, qsizetype chunkSize)
    : file_(file), chunkSize_(qMax<qsizetype>(chunkSize, 1)), reader_({}, ',') {
    readMore(0);
    bool rowEnds = false;
    while ((separator_ = CsvDocument::detectSeparator(buf_, &rowEnds)), !rowEnds && !atEnd_)
        readMore(0);
    reader_ = CsvReader(buf_, separator_);
}

void CsvFileReader::readMore(qsizetype from) {
    buf_.remove(0, from);
    dropped_ += from;
    const qsizetype kept = buf_.size();
    // A row longer than a chunk doubles the text at each read: a long row is read again only a few times.
    const qsizetype size = qMax(chunkSize_, kept);
    buf_.resize(kept + size);
    const qint64 got = file_.read(buf_.data() + kept, size);
    buf_.truncate(kept + qsizetype(got));
    if (got == 0) atEnd_ = true;
}

bool CsvFileReader::next(QList<QByteArrayView>& cells) {
    for (;;) {
        const qsizetype from = reader_.position();
        const bool got = reader_.next(cells);
        if (atEnd_) return got;
        // A row is whole when the text goes on after it, or when it ended with the line end that is the text's last
        // byte; else it may go on in the next chunk.
        const qsizetype n = buf_.size();
        if (got && (reader_.position() < n || (buf_.endsWith('\n') && !reader_.unclosedQuote()))) return true;
        readMore(from);
        reader_ = CsvReader(buf_, separator_);
    }
}

char CsvDocument::detectSeparator(QByteArrayView text, bool* rowEnds) {
    // Only the first row counts: values below it (titles, abstracts) hold commas that say nothing of the separator.
    qsizetype i = 0;
    while (i < text.size() && isLineEnd(text.at(i)))
        ++i;
    int semicolons = 0, commas = 0, bars = 0;
    bool quoted = false;
    if (rowEnds) *rowEnds = false;
    for (; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == Quote)
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (isLineEnd(c)) {
            if (rowEnds) *rowEnds = true;
            break;
        } else if (c == ';')
            ++semicolons;
        else if (c == ',')
            ++commas;
        else if (c == '|')
            ++bars;
    }
    if (commas >= bars && commas >= semicolons) return ',';
    if (bars >= semicolons) return '|';
    return ';';
}

// ---------------------------------------------------------------- the document

QString CsvDocument::cell(int col, int row) const {
    if (row < 0 || row >= rowCount()) return QString();
    return rows_[size_t(row)].value(col);
}

QStringList CsvDocument::row(int row) const {
    return row >= 0 && row < rowCount() ? rows_[size_t(row)] : QStringList();
}

void CsvDocument::appendRow(const QStringList& cells) {
    rows_.push_back(cells);
}

void CsvDocument::parse(QByteArrayView utf8, char separator) {
    rows_.clear();
    CsvReader reader(utf8, separator);
    QList<QByteArrayView> cells;
    while (reader.next(cells)) {
        QStringList row;
        row.reserve(cells.size());
        for (const QByteArrayView cell : cells)
            row.append(QString::fromUtf8(cell));
        rows_.push_back(std::move(row));
    }
}

// ---------------------------------------------------------------- writing

void CsvDocument::appendCell(QString& out, QStringView cell, QChar separator) {
    bool enclose = false;
    if (!cell.isEmpty()) {
        const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
        enclose = blank(cell.front()) || blank(cell.back());
        for (qsizetype i = 0; !enclose && i < cell.size(); ++i) {
            const QChar c = cell.at(i);
            enclose = c == separator || c == u'"' || c == u'\n' || c == u'\r';
        }
    }
    if (!enclose) {
        out.append(cell);
        return;
    }
    out.append(u'"');
    for (qsizetype i = 0; i < cell.size(); ++i) {
        const QChar c = cell.at(i);
        if (c == u'"') {
            out.append(u'"');
            out.append(u'"');
        } else if (c == u'\r') {
            out.append(u'\n');
            if (i + 1 < cell.size() && cell.at(i + 1) == u'\n') ++i;
        } else {
            out.append(c);
        }
    }
    out.append(u'"');
}

void CsvDocument::appendRow(QString& out, const QStringList& cells, QChar separator) {
    for (qsizetype c = 0; c < cells.size(); ++c) {
        if (c > 0) out.append(separator);
        appendCell(out, cells.at(c), separator);
    }
    out.append(u'\n');
}

QByteArray CsvDocument::toUtf8(char separator) const {
    QString out;
    for (const QStringList& cells : rows_)
        appendRow(out, cells, QLatin1Char(separator));
    return out.toUtf8();
}

void CsvDocument::save(const QString& fileName, char separator) const {
    AtomicFile::write(fileName, toUtf8(separator));
}
