/*
 * Stores the citation and bibliography templates of a slot file and reads them back. toBytes
 * writes each line followed by LF, with a "---" divider between the two templates, and parse
 * undoes that. save first joins adjacent literals in the caller's templates and then writes the
 * file atomically. load checks size and item count before it replaces anything.
 */
#include "templateslot.h"

#include "atomicfile.h"
#include "ioerror.h"
#include "resourcestrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString Divider = QStringLiteral("---");
}

bool TemplateSlot::isLetter(const QString& letter) {
    return letter == QLatin1String("A") || letter == QLatin1String("B") || letter == QLatin1String("C");
}

QString TemplateSlot::fileName(const QString& configDir, const QString& letter) {
    // Plain concatenation: configDir must end with a separator, so «cfg/» and «B» give
    // «cfg/qrxquote_B.cfg».
    return configDir + QStringLiteral("qrxquote_") + letter + QStringLiteral(".cfg");
}

QByteArray TemplateSlot::toBytes(const TemplateList& citation, const TemplateList& bibliography) {
    QString text;
    for (const QString& line : citation.lines())
        text += line + QLatin1Char('\n');
    text += Divider + QLatin1Char('\n');
    for (const QString& line : bibliography.lines())
        text += line + QLatin1Char('\n');
    return text.toUtf8();
}

TemplateSlot::Content TemplateSlot::parse(const QByteArray& bytes) {
    // Only a UTF-8 byte-order mark at the very start is skipped.
    const QByteArrayView text = bytes.startsWith("\xEF\xBB\xBF") ? QByteArrayView(bytes).sliced(3) : bytes;
    // CR LF is listed before CR so that the pair counts as one line end; empty parts are dropped
    // either way.
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
    Content content;
    QStringList* target = &content.citation;
    for (const QString& line : QString::fromUtf8(text).split(lineEnd, Qt::SkipEmptyParts)) {
        // Only the first "---" divides the templates; any later one is kept as a bibliography
        // item.
        if (!content.divided && line == Divider) {
            content.divided = true;
            target = &content.bibliography;
        } else {
            target->append(line);
        }
    }
    return content;
}

void TemplateSlot::save(const QString& fileName, TemplateList& citation, TemplateList& bibliography) {
    citation.mergeAdjacentLiterals();
    bibliography.mergeAdjacentLiterals();
    AtomicFile::write(fileName, toBytes(citation, bibliography));
}

TemplateSlot::LoadResult TemplateSlot::load(const QString& fileName, TemplateList& citation,
                                            TemplateList& bibliography) {
    if (!QFileInfo::exists(fileName)) return LoadResult::Missing;
    QFile file(fileName);
    QByteArray bytes;
    // One byte more than MaxBytes is read, which is enough to tell an oversized file without
    // reading all of it.
    if (file.open(QIODevice::ReadOnly)) bytes = file.read(MaxBytes + 1);
    // A failed open or read throws before either template is touched.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw IoError(rs(rs_x_vorlage_lesen).arg(QDir::toNativeSeparators(fileName), file.errorString()), fileName,
                      file.errorString());
    if (bytes.size() > MaxBytes) return LoadResult::TooLarge;
    const Content content = parse(bytes);
    // Both size checks come before setLines, so a TooLarge file leaves both templates as they
    // were.
    if (content.citation.size() + content.bibliography.size() > MaxItems) return LoadResult::TooLarge;
    citation.setLines(content.citation);
    if (!content.divided) return LoadResult::Undivided;
    bibliography.setLines(content.bibliography);
    return LoadResult::Loaded;
}
