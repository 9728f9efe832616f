// The encoding guess of imported text files: any bytes become UTF-8 text ending with LF. A file that is read line by
// line in chunks gives the lines of that text, whatever the chunk size.
#include "fuzzinput.h"
#include "textencoding.h"

#include <QFile>
#include <QStringList>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static FuzzFolder folder;
    const QByteArray bytes = fuzzInput(data, size);
    const QByteArray utf8 = ConvertToUTF8(bytes);
    fuzzCheck(utf8.isEmpty() || utf8.endsWith('\n'));
    fuzzCheck(!utf8.contains('\r'));
    (void)IconvToUtf8(bytes, "WINDOWS-1252", true);
    (void)IconvToUtf8(bytes, "SHIFT_JIS", false);

    const QString file = folder.fresh() + QStringLiteral("input.bib");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) return 0;
    out.close();
    // Each line decoded on its own, as the whole text's line reader decodes it.
    QStringList expected;
    for (const QByteArray& line : utf8.split('\n'))
        expected.append(QString::fromUtf8(line));
    expected.removeLast();
    for (const qsizetype chunk : {1, 3, 4096}) {
        Utf8FileLines lines(file, chunk);
        if (!lines.open()) continue;
        fuzzCheck(lines.count() == expected.size());
        QStringList read;
        for (QString line; lines.next(line);)
            read.append(line);
        fuzzCheck(read == expected);
    }
    return 0;
}
