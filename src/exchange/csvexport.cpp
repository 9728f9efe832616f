#include "csvexport.h"

#include "atomicfile.h"
#include "recordfields.h"
#include "recordtable.h"

QStringList CsvExport::captionRow(const RecordTable& table) {
    QStringList captions;
    captions.reserve(table.fieldCount());
    for (int f = 0; f < table.fieldCount(); ++f)
        captions.append(FieldCaption(table.field(f).name));
    return captions;
}

void CsvExport::writeRows(const std::function<void(QByteArrayView)>& sink) {
    table_.checkBrowseMode();
    const QChar separator = QLatin1Char(CsvDocument::Separator);
    const int records = table_.visibleCount();
    const int fields = table_.fieldCount();
    // Row by row: the file's text is never held whole, in neither encoding.
    QString line;
    CsvDocument::appendRow(line, captionRow(table_), separator);
    sink(line.toUtf8());
    // Rows follow a running count of the shown records, so a filter leaves no empty rows between them.
    QStringList cells;
    for (int r = 0; r < records; ++r) {
        if (progress_) progress_(r, records);
        const RecordTable::Bookmark bm = table_.visibleBookmark(r);
        cells.clear();
        for (int f = 0; f < fields; ++f)
            cells.append(table_.textAt(bm, f));
        line.clear();
        CsvDocument::appendRow(line, cells, separator);
        sink(line.toUtf8());
    }
    if (progress_) progress_(records, records);
}

QByteArray CsvExport::render() {
    QByteArray out;
    writeRows([&out](QByteArrayView bytes) { out.append(bytes); });
    return out;
}

void CsvExport::write(const QString& fileName) {
    AtomicFile file(fileName);
    file.open();
    writeRows([&file](QByteArrayView bytes) { file.writeChecked(bytes); });
    file.commit();
}
