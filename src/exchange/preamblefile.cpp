#include "preamblefile.h"

#include "atomicfile.h"
#include "exchangeerror.h"
#include "resourcestrings.h"
#include "textfilestore.h"

#include <QFile>
#include <QFileInfo>

PreambleFile::PreambleFile(const QString& configDir)
    : fileName_(configDir + QStringLiteral("quorix.pre")), backupName_(configDir + QStringLiteral("preambel.bak")) {}

bool PreambleFile::exists() const {
    return QFileInfo::exists(fileName_);
}

bool PreambleFile::backupExists() const {
    return QFileInfo::exists(backupName_);
}

QStringList PreambleFile::lines() const {
    return TextFileStore::readLines(fileName_);
}

QStringList PreambleFile::backupLines() const {
    return TextFileStore::readLines(backupName_);
}

void PreambleFile::replace(const QStringList& lines) {
    try {
        // The new preamble is written first and made the file's last: when it does not fit, the backup still
        // holds the version before the current one.
        AtomicFile next(fileName_);
        next.open();
        next.writeChecked(TextFileStore::joinLines(lines));
        next.sync();
        if (exists()) {
            // Copied rather than moved, so that a failure in between never leaves the folder without a preamble.
            QFile current(fileName_);
            if (!current.open(QIODevice::ReadOnly))
                throw ExchangeError(rs(rs_x_datei_lesen_kurz).arg(fileName_, current.errorString()));
            AtomicFile::write(backupName_, current.readAll());
        }
        next.commit();
    } catch (const ExchangeError&) {
        throw;
    } catch (const IoError& e) {
        throw ExchangeError(e.message(), e.fileName(), e.reason());
    }
}

QStringList PreambleFile::bibTeXCommand(const QStringList& lines) {
    QStringList out;
    int depth = 0;
    bool inQuotes = false;
    for (const QString& line : lines) {
        const QString body = line.trimmed();
        if (body.isEmpty()) continue;
        // A line that goes on with a string left open above it belongs to that string; a new string begins otherwise.
        const bool continues = depth > 0 || inQuotes;
        // Inside the braces put around plain text a quotation mark is an ordinary character.
        const bool wrap = !continues && !body.startsWith(u'"') && !body.startsWith(u'{');
        for (const QChar c : body) {
            if (c == u'{')
                ++depth;
            else if (c == u'}' && depth > 0)
                --depth;
            else if (c == u'"' && depth == 0 && !wrap)
                inQuotes = !inQuotes;
        }
        const QString text = wrap ? QLatin1Char('{') + line + QLatin1Char('}') : line;
        if (out.isEmpty())
            out.append(QStringLiteral("@preamble{") + text);
        else
            out.append(continues ? text : QStringLiteral("# ") + text);
    }
    if (!out.isEmpty()) out.append(QStringLiteral("}"));
    return out;
}
