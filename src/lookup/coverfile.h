#pragma once

#include "httpget.h"
#include "usererror.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// A cover that cannot be stored: the bytes are no picture.
class CoverError : public UserError {
public:
    using UserError::UserError;
};

// The headers the cover download sends, as a browser would.
extern const HttpHeaders CoverRequestHeaders;

// The cover file of a record's key: configDir + "covers/" + the key with every "/" turned into "_" + ".jpg". Empty
// for an empty key, which has no cover. The name cannot leave the folder "covers".
QString CoverFileName(const QString& configDir, const QString& key);

// The picture that the bytes hold, judged by their content; a null image when they hold none.
QImage PictureOf(const QByteArray& bytes);

// The picture in a file, judged by its content whatever the file's name says; a null image when the file is missing
// or holds no picture.
QImage ReadPicture(const QString& path);

// Makes the bytes the cover of the key, creating the folder "covers" when it is missing. Only a picture is stored;
// throws CoverError for other bytes and IoError when the file cannot be written, and the old cover stays then. A key
// without a cover file (empty) stores nothing.
void StoreCover(const QString& configDir, const QString& key, const QByteArray& bytes);

// Makes the picture file the cover of the key, as StoreCover; choosing the cover file itself changes nothing.
void StoreCoverFromFile(const QString& configDir, const QString& key, const QString& file);

// Downloads the picture at the http or https address and stores it as the cover of the key; throws HttpError,
// CoverError or IoError, and the old cover stays then.
void DownloadCover(const QString& configDir, const QString& key, const QString& url,
                   int timeoutMs = DefaultHttpTimeoutMs);
