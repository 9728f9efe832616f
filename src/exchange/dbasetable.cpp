/*
 * Reads and writes dBase III and IV tables with their memo files, wholly in memory. open locks the
 * table file (and the memo file when a field is a memo) and reads each whole, and create builds
 * the header in memory; value and readMemo read from those bytes, while append and deleteAll
 * change them. New memo texts go into newMemo_, numbered from memoStart_ so that no stored block
 * is reused. close writes the memo file and then the table file through AtomicFile and restores
 * the old memo file if the table file fails. discard, which the destructor also calls, releases
 * the locks and drops everything unwritten.
 */
#include "dbasetable.h"

#include "atomicfile.h"
#include "resourcestrings.h"
#include "utf8text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The header is 32 bytes, then one 32-byte descriptor per field, then HeaderEnd: 3 fields make 32
// + 96 + 1 = 129 bytes.
constexpr int FileHeaderSize = 32;
constexpr int FieldDescriptorSize = 32;
constexpr char HeaderEnd = 0x0D;
constexpr char EndOfFile = 0x1A;
constexpr char DeletedMark = '*';
constexpr unsigned char Dbase3 = 0x03;     // no memo fields
constexpr unsigned char Dbase3Memo = 0x83; // dBase III with memo file
constexpr unsigned char Dbase4Memo = 0x8B; // dBase IV with memo file
constexpr int MaxTextFieldLength = 254;

// Little-endian; callers keep at + 4 within the array.
quint32 le32(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

quint16 le16(const QByteArray& b, qsizetype at) {
    const auto* p = reinterpret_cast<const unsigned char*>(b.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// Low byte first; the array must already reach at + 4, because it is not grown.
void putLe32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

void putLe16(QByteArray& b, qsizetype at, quint16 v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}

// The errno text in the local 8-bit encoding, used as the reason of open errors.
QString systemReason(int errorNumber) {
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

bool isMemoType(char type) {
    return type == 'M';
}

// Opens a file for reading and writing and takes an exclusive lock on all of it. Open-file-description locks
// conflict with the classic record locks of other programs and, unlike those, are not dropped when some other
// descriptor of the same file is closed in this process.
int openLocked(const QString& fileName, const QString& shown) {
    const QByteArray path = QFile::encodeName(fileName);
    // A table received from someone else may hold a link to any file of the user's, or a device: such a file is
    // neither read nor ever written.
    struct stat st {};
    // lstat does not follow links, so a link or a device is refused before anything is opened; a
    // name that does not exist passes here, and open then reports ENOENT.
    if (::lstat(path.constData(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        throw DbaseOpenError(DbaseOpenError::Cause::Unreadable, rs(rs_x_dbase_verknuepfung).arg(shown), fileName);
    // O_NOFOLLOW makes open fail with ELOOP when a link took the name after lstat; that case gets
    // the same message as a link.
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        const int e = errno;
        if (e == ELOOP)
            throw DbaseOpenError(DbaseOpenError::Cause::Unreadable, rs(rs_x_dbase_verknuepfung).arg(shown), fileName);
        if (e == ENOENT)
            throw DbaseOpenError(DbaseOpenError::Cause::Missing, rs(rs_x_datei_fehlt).arg(shown), fileName,
                                 systemReason(e));
        // A folder passes the lstat test, and opening it read-write fails with EISDIR.
        if (e == EISDIR)
            throw DbaseOpenError(DbaseOpenError::Cause::NotDbase, rs(rs_x_ordner_keine_dbase).arg(shown), fileName,
                                 systemReason(e));
        throw DbaseOpenError(DbaseOpenError::Cause::Unreadable, rs(rs_x_datei_oeffnen).arg(shown, systemReason(e)),
                             fileName, systemReason(e));
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    // Start 0 with length 0 locks the whole file, including bytes beyond its current end.
    lock.l_len = 0;
    int rc = ::fcntl(fd, F_OFD_SETLK, &lock);
    // A kernel without open-file-description locks rejects F_OFD_SETLK with EINVAL; the classic
    // record lock is taken instead.
    if (rc != 0 && errno == EINVAL) rc = ::fcntl(fd, F_SETLK, &lock);
    if (rc != 0) {
        const int e = errno;
        ::close(fd);
        // Another holder of a conflicting lock: the file counts as in use.
        if (e == EAGAIN || e == EACCES)
            throw DbaseOpenError(DbaseOpenError::Cause::InUse, rs(rs_x_datei_in_gebrauch).arg(shown), fileName,
                                 systemReason(e));
        throw DbaseOpenError(DbaseOpenError::Cause::Unreadable, rs(rs_x_datei_sperren).arg(shown, systemReason(e)),
                             fileName, systemReason(e));
    }
    // The caller owns the descriptor; unlock closes it, and closing it releases the lock.
    return fd;
}

QByteArray readAll(int fd, const QString& fileName, const QString& shown) {
    struct stat st {};
    // fstat checks the file actually opened, not whatever the name points to now.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISREG(st.st_mode) ? errno : EINVAL;
        throw DbaseOpenError(DbaseOpenError::Cause::NotDbase, rs(rs_x_keine_datei).arg(shown), fileName,
                             systemReason(e));
    }
    QByteArray bytes;
    bytes.resize(qsizetype(st.st_size));
    qsizetype done = 0;
    while (done < bytes.size()) {
        // pread takes the offset explicitly, so the descriptor's position is never used or moved.
        const ssize_t n = ::pread(fd, bytes.data() + done, size_t(bytes.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            throw DbaseOpenError(DbaseOpenError::Cause::Unreadable, rs(rs_x_datei_lesen).arg(shown, systemReason(e)),
                                 fileName, systemReason(e));
        }
        // The file got shorter while it was read: what was read so far is kept.
        if (n == 0) break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

// Marked noreturn, so callers can use it as a one-line guard.
[[noreturn]] void notDbase(const QString& fileName, const QString& why) {
    throw DbaseOpenError(DbaseOpenError::Cause::NotDbase,
                         rs(rs_x_keine_dbase).arg(QDir::toNativeSeparators(fileName), why), fileName);
}

// A hard link to the file under a name that AtomicFile::removeLeftovers also cleans up; empty when the file system
// makes none. Renaming it back restores the file without needing any free space.
QByteArray linkBackup(const QString& target) {
    const QByteArray path = QFile::encodeName(target);
    static const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // Up to 100 random names; EEXIST tries another name, and any other error ends the search with
    // an empty result.
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = path + ".tmp-";
        for (int i = 0; i < 6; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters - 1))];
        if (::link(path.constData(), name.constData()) == 0) return name;
        if (errno != EEXIST) break;
    }
    return {};
}

} // namespace

// Discards without writing: changes that close did not write are lost, and the locks are released.
DbaseTable::~DbaseTable() {
    discard();
}

// For "Lit.DBF", with neither memo file present, the suffix is all upper case and the result is
// "Lit.DBT"; "lit.dbf" gives "lit.dbt"; a suffix without letters, such as "123", equals its lower
// case and gives ".dbt"; a name with no suffix gets ".dbt" appended.
QString DbaseTable::memoFileFor(const QString& fileName) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    const QString lower = stem + QStringLiteral(".dbt");
    if (QFileInfo::exists(lower)) return lower;
    const QString upper = stem + QStringLiteral(".DBT");
    if (QFileInfo::exists(upper)) return upper;
    return suffix == suffix.toUpper() && !suffix.isEmpty() && suffix != suffix.toLower() ? upper : lower;
}

// Nothing is written to disk here; close writes the new files.
void DbaseTable::create(const QString& fileName, const QList<Field>& fields) {
    discard();
    if (fields.isEmpty() || fields.size() > 255) throw ExchangeError(rs(rs_x_dbase_feldzahl));
    QList<Field> defs;
    int offset = 0;
    bool hasMemo = false;
    for (Field f : fields) {
        const QByteArray name = f.name.toLatin1();
        // toLatin1 replaces characters outside Latin-1, so the round-trip comparison rejects any
        // name that holds one.
        if (name.isEmpty() || name.size() > 10 || f.name != QString::fromLatin1(name))
            throw ExchangeError(rs(rs_x_dbase_feldname).arg(f.name));
        if (isMemoType(f.type)) {
            // A memo field always gets MemoFieldLength, whatever length was asked for; every other
            // field must be 'C' with 1 to 254 bytes.
            f.length = MemoFieldLength;
            hasMemo = true;
        } else if (f.type != 'C' || f.length < 1 || f.length > MaxTextFieldLength) {
            throw ExchangeError(rs(rs_x_dbase_feld).arg(f.name));
        }
        // Offsets count from after the record's first byte, the deletion flag.
        f.offset = offset;
        offset += f.length;
        defs.append(f);
    }
    headerLength_ = FileHeaderSize + FieldDescriptorSize * int(defs.size()) + 1;
    recordLength_ = 1 + offset;
    // The header stores the record length in 16 bits.
    if (recordLength_ > 0xFFFF) throw ExchangeError(rs(rs_x_dbase_satzlaenge));

    QByteArray header(headerLength_, '\0');
    header[0] = char(hasMemo ? Dbase4Memo : Dbase3);
    putLe16(header, 8, quint16(headerLength_));
    putLe16(header, 10, quint16(recordLength_));
    // Byte 28 stays 0: no production index, which LibreOffice's driver would not read anyway; byte 29 stays 0, so
    // the reader takes the data source's own character set (UTF-8 for LibreOffice's bibliography).
    for (int i = 0; i < defs.size(); ++i) {
        const qsizetype at = FileHeaderSize + FieldDescriptorSize * i;
        const QByteArray name = defs[i].name.toLatin1();
        std::memcpy(header.data() + at, name.constData(), size_t(name.size()));
        // The header is zero-filled, so the name is padded with NULs up to the type byte at 11;
        // the length byte is at 16.
        header[at + 11] = defs[i].type;
        header[at + 16] = char(defs[i].length);
    }
    header[headerLength_ - 1] = HeaderEnd;

    fileName_ = fileName;
    table_ = header;
    fields_ = defs;
    count_ = 0;
    memo_.clear();
    newMemo_.clear();
    memoFileName_.clear();
    memoForm_ = MemoForm::None;
    blockSize_ = MemoBlockSize;
    // Block 0 holds the memo header, so the first text goes into block 1.
    memoStart_ = 1;
    if (hasMemo) {
        memoFileName_ = memoFileFor(fileName);
        memoForm_ = MemoForm::DBase4;
        // A memo header of one block: next free block 1 at byte 0, block size at byte 20.
        memo_ = QByteArray(MemoBlockSize, '\0');
        putLe32(memo_, 0, 1);
        putLe16(memo_, 20, MemoBlockSize);
    }
    open_ = true;
    created_ = true;
    // changed_ makes close write the files even when no record is appended.
    changed_ = true;
}

void DbaseTable::open(const QString& fileName) {
    // Any table opened before is dropped unwritten and its locks released.
    discard();
    const QString shown = QDir::toNativeSeparators(fileName);
    try {
        tableFd_ = openLocked(fileName, shown);
        const QByteArray bytes = readAll(tableFd_, fileName, shown);
        fileName_ = fileName;
        // fileName_ is set first, so the messages of readHeader name the file.
        readHeader(bytes);
        memoFileName_.clear();
        memo_.clear();
        memoForm_ = MemoForm::None;
        if (std::any_of(fields_.cbegin(), fields_.cend(), [](const Field& f) { return isMemoType(f.type); })) {
            memoFileName_ = memoFileFor(fileName);
            const QString memoShown = QDir::toNativeSeparators(memoFileName_);
            try {
                // The memo file stays locked while the table is open, as the table file does.
                memoFd_ = openLocked(memoFileName_, memoShown);
            } catch (const DbaseOpenError& e) {
                // Without its memo file the table cannot take new memo texts.
                if (e.cause() != DbaseOpenError::Cause::Missing) throw;
                // Only a missing memo file gets this message; any other failure is passed on as it
                // came.
                throw DbaseOpenError(DbaseOpenError::Cause::Unreadable, rs(rs_x_dbase_memo_fehlt).arg(memoShown),
                                     memoFileName_);
            }
            memo_ = readAll(memoFd_, memoFileName_, memoShown);
            readMemoHeader();
        }
    } catch (...) {
        // On any failure the locks taken so far are released and the object stays closed.
        unlock();
        fileName_.clear();
        throw;
    }
    newMemo_.clear();
    open_ = true;
    created_ = false;
    changed_ = false;
}

void DbaseTable::readHeader(const QByteArray& bytes) {
    if (bytes.size() < FileHeaderSize + FieldDescriptorSize + 1) notDbase(fileName_, rs(rs_x_dbase_kurz));
    const auto version = static_cast<unsigned char>(bytes[0]);
    if (version != Dbase3 && version != Dbase3Memo && version != Dbase4Memo) notDbase(fileName_, rs(rs_x_dbase_form));
    // Record count at bytes 4 to 7, header length at 8 and 9, record length at 10 and 11.
    const quint32 count = le32(bytes, 4);
    const int headerLength = le16(bytes, 8);
    const int recordLength = le16(bytes, 10);
    if (headerLength < FileHeaderSize + FieldDescriptorSize + 1 || headerLength > bytes.size() || recordLength < 2)
        notDbase(fileName_, rs(rs_x_dbase_kopf));
    QList<Field> fields;
    int offset = 0;
    qsizetype at = FileHeaderSize;
    // Descriptors run until the HeaderEnd byte; one cut off by the header length makes the file
    // unreadable.
    while (at < headerLength && bytes[at] != HeaderEnd) {
        if (at + FieldDescriptorSize > headerLength) notDbase(fileName_, rs(rs_x_dbase_kopf));
        Field f;
        const QByteArray raw = bytes.mid(at, 11);
        const qsizetype end = raw.indexOf('\0');
        // The name ends at its first NUL within the 11 name bytes.
        f.name = QString::fromLatin1(end < 0 ? raw : raw.left(end)).trimmed();
        f.type = bytes[at + 11];
        f.length = static_cast<unsigned char>(bytes[at + 16]);
        f.offset = offset;
        offset += f.length;
        fields.append(f);
        at += FieldDescriptorSize;
    }
    // Reaching the header length means no HeaderEnd byte was found inside the header.
    if (at >= headerLength || fields.isEmpty()) notDbase(fileName_, rs(rs_x_dbase_feldliste));
    // The fields plus the flag byte must fit in a record; a longer record length is accepted.
    if (offset + 1 > recordLength) notDbase(fileName_, rs(rs_x_dbase_saetze_kurz));
    // 64-bit arithmetic: even 0xFFFFFFFF records of 65535 bytes cannot overflow. A 129-byte header
    // with 10 records of 100 bytes ends at 1129.
    const qint64 dataEnd = qint64(headerLength) + qint64(count) * recordLength;
    if (dataEnd > bytes.size()) notDbase(fileName_, rs(rs_x_dbase_ende));
    headerLength_ = headerLength;
    recordLength_ = recordLength;
    count_ = int(count);
    fields_ = fields;
    // Bytes after the last record, such as the end mark, are dropped; close appends its own.
    table_ = bytes.left(qsizetype(dataEnd));
}

// Tells the memo form by the rule of LibreOffice's driver, so that both read what the other wrote.
void DbaseTable::readMemoHeader() {
    // Block size at bytes 20 and 21 needs at least 22 bytes.
    if (memo_.size() < 22) notDbase(memoFileName_, rs(rs_x_dbase_memokopf));
    const int size = le16(memo_, 20);
    // A block size above 1 other than MemoBlockSize means dBase IV with that size. With
    // MemoBlockSize, the form is dBase IV only when the first text block starts with FF FF 08;
    // otherwise it is dBase III.
    if (size > 1 && size != MemoBlockSize) {
        memoForm_ = MemoForm::DBase4;
        blockSize_ = size;
    } else if (size == MemoBlockSize && memo_.size() >= MemoBlockSize + 3 &&
               static_cast<unsigned char>(memo_[MemoBlockSize]) == 0xFF &&
               static_cast<unsigned char>(memo_[MemoBlockSize + 1]) == 0xFF && memo_[MemoBlockSize + 2] == 0x08) {
        memoForm_ = MemoForm::DBase4;
        blockSize_ = MemoBlockSize;
    } else {
        memoForm_ = MemoForm::DBase3;
        blockSize_ = MemoBlockSize;
    }
    // New texts go behind everything the file holds, whatever its header says, so no stored text is overwritten.
    memoStart_ = std::max<qint64>(1, (memo_.size() + blockSize_ - 1) / blockSize_);
}

bool DbaseTable::isDeleted(int record) const {
    // The first byte of a record is its deletion flag.
    return table_.at(headerLength_ + qsizetype(record) * recordLength_) == DeletedMark;
}

// record and field must be in range.
QString DbaseTable::value(int record, int field) const {
    const Field& f = fields_.at(field);
    const QByteArray raw = table_.mid(headerLength_ + qsizetype(record) * recordLength_ + 1 + f.offset, f.length);
    if (isMemoType(f.type)) {
        // A memo field holds its block number as ASCII digits among blanks; 0, blank or no number
        // means no text.
        const qint64 block = raw.trimmed().toLongLong();
        return block > 0 ? QString::fromUtf8(readMemo(block)) : QString();
    }
    qsizetype end = raw.size();
    // Text fields are padded with blanks or NULs, which are stripped.
    while (end > 0 && (raw[end - 1] == ' ' || raw[end - 1] == '\0'))
        --end;
    return QString::fromUtf8(raw.constData(), end);
}

QByteArray DbaseTable::readMemo(qint64 block) const {
    // Blocks from memoStart_ on are texts appended since opening, still only in newMemo_. With
    // memoStart_ 3, block 4 is index 1 there.
    const QByteArray& data = block >= memoStart_ ? newMemo_ : memo_;
    const qint64 index = block >= memoStart_ ? block - memoStart_ : block;
    const auto damaged = [this] {
        return ExchangeError(rs(rs_x_dbase_memo_beschaedigt).arg(QDir::toNativeSeparators(memoFileName_)));
    };
    // A block number far beyond the file is damage, and must not overflow when turned into a position.
    if (memoForm_ == MemoForm::None || index >= data.size()) throw damaged();
    const qint64 at = index * blockSize_;
    if (at >= data.size()) throw damaged();
    if (memoForm_ == MemoForm::DBase3) {
        // A dBase III text ends at its first 0x1A, or at the end of the file.
        const qsizetype end = data.indexOf(EndOfFile, qsizetype(at));
        return data.mid(qsizetype(at), (end < 0 ? data.size() : end) - qsizetype(at));
    }
    // A dBase IV entry starts FF FF 08, then at byte 4 a length that counts its own 8-byte head.
    if (at + 8 > data.size() || static_cast<unsigned char>(data[at]) != 0xFF ||
        static_cast<unsigned char>(data[at + 1]) != 0xFF || data[at + 2] != 0x08)
        throw damaged();
    const quint32 length = le32(data, qsizetype(at + 4));
    // A length below 8 would give a negative text length.
    if (length < 8 || at + length > data.size()) throw damaged();
    return data.mid(qsizetype(at + 8), qsizetype(length - 8));
}

QByteArray DbaseTable::memoEntry(const QByteArray& text) const {
    QByteArray entry;
    if (memoForm_ == MemoForm::DBase4) {
        entry = QByteArray("\xFF\xFF\x08\x00", 4) + QByteArray(4, '\0') + text;
        putLe32(entry, 4, quint32(entry.size()));
    } else {
        entry = text + QByteArray(2, EndOfFile);
    }
    // Padded to whole blocks: a dBase IV entry for a 10-byte text is 18 bytes, stores 18 as its
    // length and fills one 512-byte block.
    const qsizetype padded = (entry.size() + blockSize_ - 1) / blockSize_ * blockSize_;
    entry.append(padded - entry.size(), '\0');
    return entry;
}

// Records are only marked: they stay in the file and in count_.
void DbaseTable::deleteAll() {
    for (int r = 0; r < count_; ++r)
        table_[headerLength_ + qsizetype(r) * recordLength_] = DeletedMark;
    if (count_ > 0) changed_ = true;
}

void DbaseTable::append(const QStringList& values) {
    if (!open_) throw ExchangeError(rs(rs_x_dbase_nicht_offen));
    // The header stores the count in 32 bits.
    if (count_ == std::numeric_limits<qint32>::max()) throw ExchangeError(rs(rs_x_dbase_voll));
    // All blanks: the flag byte reads as not deleted and empty fields stay blank.
    QByteArray record(recordLength_, ' ');
    QByteArray memo;
    for (int i = 0; i < fields_.size(); ++i) {
        const Field& f = fields_[i];
        // Values beyond the list count as empty, and empty values write nothing.
        const QByteArray text = i < values.size() ? values[i].toUtf8() : QByteArray();
        if (text.isEmpty()) continue;
        char* at = record.data() + 1 + f.offset;
        if (f.type == 'C') {
            const QByteArray cut = Utf8Text::cut(text, f.length);
            std::memcpy(at, cut.constData(), size_t(cut.size()));
        } else if (isMemoType(f.type) && memoForm_ != MemoForm::None) {
            // Entries are whole blocks, so the division is exact. With memoStart_ 3, 1024 bytes in
            // newMemo_ and 512-byte blocks, the next text gets block 5.
            const qint64 block = memoStart_ + (newMemo_.size() + memo.size()) / blockSize_;
            const QByteArray number = QByteArray::number(block);
            // The number is checked before anything is stored, so this throw leaves the table as
            // it was.
            if (number.size() > f.length) throw ExchangeError(rs(rs_x_dbase_memo_voll));
            std::memcpy(at + f.length - number.size(), number.constData(), size_t(number.size()));
            memo += memoEntry(text);
        } else {
            throw ExchangeError(rs(rs_x_dbase_kein_text).arg(f.name, QDir::toNativeSeparators(fileName_)));
        }
    }
    // The record and its texts join the table only after every field has succeeded.
    table_ += record;
    newMemo_ += memo;
    ++count_;
    changed_ = true;
}

void DbaseTable::close() {
    if (!open_) return;
    // The guard discards on every way out, errors included: after close the object is closed
    // whether or not the files were written.
    struct Release {
        DbaseTable* table;
        ~Release() { table->discard(); }
    } release{this};
    if (!changed_) return;

    QByteArray table = table_;
    const QDate date = date_.isValid() ? date_ : QDate::currentDate();
    // Years since 1900 in one byte: 2024 is stored as 124.
    table[1] = char(std::clamp(date.year() - 1900, 0, 255));
    table[2] = char(date.month());
    table[3] = char(date.day());
    putLe32(table, 4, quint32(count_));
    table += EndOfFile;

    // An opened table with no new texts rewrites only the table file.
    const bool writeMemo = memoForm_ != MemoForm::None && (created_ || !newMemo_.isEmpty());
    QByteArray memo;
    if (writeMemo) {
        memo = memo_;
        // The old texts are padded to memoStart_ blocks, so the new ones land on the block numbers
        // that append stored. With 1100 bytes, memoStart_ 3 and 512-byte blocks, the padding ends
        // at 1536.
        memo.append(memoStart_ * blockSize_ - memo.size(), '\0');
        memo += newMemo_;
        // Header: the next free block is the total block count.
        putLe32(memo, 0, quint32(memo.size() / blockSize_));
    }

    // Written only as regular files of their own, never through a link, whoever made the folder.
    AtomicFile tableFile(fileName_, AtomicFile::Links::Refuse);
    std::optional<AtomicFile> memoFile;
    if (writeMemo) {
        memoFile.emplace(memoFileName_, AtomicFile::Links::Refuse);
        // Both new files are written in full before either replaces an old one.
        memoFile->open();
        memoFile->writeChecked(memo);
    }
    tableFile.open();
    tableFile.writeChecked(table);
    if (!memoFile) {
        tableFile.commit();
        return;
    }
    // The memo file goes first: the old table file reads the new memo file as well as the old one, because stored
    // texts keep their blocks. Should the table file then fail, the old memo file comes back all the same.
    const QString memoTarget = memoFile->fileName();
    const QByteArray memoPath = QFile::encodeName(memoTarget);
    const bool memoExisted = QFileInfo::exists(memoTarget);
    // The hard link keeps the old memo contents reachable after the commit replaces the name.
    const QByteArray backup = memoExisted ? linkBackup(memoTarget) : QByteArray();
    try {
        memoFile->commit();
    } catch (...) {
        // The memo commit failed, so the old memo file is still in place; only the extra link
        // goes.
        if (!backup.isEmpty()) ::unlink(backup.constData());
        throw;
    }
    try {
        tableFile.commit();
    } catch (...) {
        // Putting the old memo file back: rename the link over the new one; with no memo file
        // before, remove the new one; with no link made, rewrite the contents read at opening.
        if (!backup.isEmpty()) {
            ::rename(backup.constData(), memoPath.constData());
        } else if (!memoExisted) {
            ::unlink(memoPath.constData());
        } else if (!created_) {
            try {
                AtomicFile::write(memoTarget, memo_, AtomicFile::Links::Refuse);
            } catch (const IoError&) {
                // The table's own failure is the one to report.
            }
        }
        // The table file's error is passed on.
        throw;
    }
    if (!backup.isEmpty()) ::unlink(backup.constData());
}

void DbaseTable::unlock() {
    if (tableFd_ >= 0) ::close(tableFd_);
    if (memoFd_ >= 0) ::close(memoFd_);
    tableFd_ = memoFd_ = -1;
}

// Releases the locks and drops the contents without writing anything.
void DbaseTable::discard() {
    unlock();
    open_ = false;
    created_ = false;
    changed_ = false;
    table_.clear();
    memo_.clear();
    newMemo_.clear();
}
