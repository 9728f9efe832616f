#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <zip.h>

// One entry of a ZIP archive as the ZIP library reads it back.
struct ZipEntry {
    QString name;
    QByteArray bytes;
    int method = -1; // ZIP_CM_STORE, ZIP_CM_DEFLATE, ...
    qint64 mtime = 0;
};

// Every entry of the archive in its order; an archive the library refuses (after a consistency check) gives none.
inline QList<ZipEntry> readZipEntries(const QByteArray& archive) {
    QList<ZipEntry> entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* src = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &error);
    zip_t* za = src ? zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!za) {
        if (src) zip_source_free(src);
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_index(za, zip_uint64_t(i), 0, &st);
        ZipEntry e;
        e.name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), ZIP_FL_ENC_STRICT));
        e.method = st.comp_method;
        e.mtime = st.mtime;
        e.bytes.resize(qsizetype(st.size));
        if (zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0)) {
            zip_fread(f, e.bytes.data(), st.size);
            zip_fclose(f);
        }
        entries << e;
    }
    zip_close(za);
    return entries;
}
