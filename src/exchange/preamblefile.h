#pragma once

#include <QString>
#include <QStringList>

// The preamble "quorix.pre" of the configuration folder, one @preamble body per line, and its previous version
// "preambel.bak".
class PreambleFile {
public:
    // The files in the configuration folder (its path ends with "/").
    explicit PreambleFile(const QString& configDir);

    // The preamble's path.
    QString fileName() const { return fileName_; }
    // The previous version's path.
    QString backupFileName() const { return backupName_; }
    // Whether the preamble exists.
    bool exists() const;
    // Whether a previous version exists.
    bool backupExists() const;
    // The preamble's lines; empty when it does not exist. Throws ExchangeError when it cannot be read.
    QStringList lines() const;
    // The previous version's lines; empty when there is none. Throws ExchangeError when it cannot be read.
    QStringList backupLines() const;
    // Replaces the preamble by the lines; an existing preamble becomes the previous version first. Both files are
    // written through temporary files; throws ExchangeError when one cannot be written, and when the new preamble
    // cannot be written whole, neither file changes.
    void replace(const QStringList& lines);

    // The @preamble command of an exported file for the preamble's lines: "@preamble{" directly followed by the
    // first body, later bodies on lines of their own joined by "# ", and a line "}"; a body that is no BibTeX string
    // (neither quoted nor braced) is put in braces. Empty lines are left out; no line at all gives no command.
    static QStringList bibTeXCommand(const QStringList& lines);

private:
    QString fileName_;
    QString backupName_;
};
