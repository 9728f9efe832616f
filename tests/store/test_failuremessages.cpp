/*
 * Checks that each failure a user can meet reaches them as a UserError, with a message in the
 * chosen interface language. failure maps a row's name to a Failure: the place the message names,
 * and a function that sets up the broken input and calls the code that should refuse it.
 * toldInTheInterfaceLanguage switches the language, runs that function through messageOf, puts the
 * place into the expected text and compares. init gives each test a fresh temporary folder and
 * cleanup switches back to German, so no row passes its language or files to the next one.
 */
#include "columnsort.h"
#include "configfolder.h"
#include "csvimport.h"
#include "folderfiles.h"
#include "gettextcatalog.h"
#include "httpget.h"
#include "inifile.h"
#include "language.h"
#include "recordfields.h"
#include "recordtable.h"
#include "testfiles.h"
#include "usererror.h"
#include "zipreader.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <memory>
#include <zip.h>

// The failures a user can meet are told in the interface language: each message comes from the catalogue, in
// German, English, French and Spanish; only what the system names in it (a path, the ZIP library's reason) stays
// as the system gives it.
class TestFailureMessages : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;

    // Names a file inside the temporary folder made by init, so it can be called only while a test
    // runs.
    QString path(const QString& name) const { return dir_->filePath(name); }

    // The message of the failure that `run` meets; the place it names goes into the expected text as %1.
    struct Failure {
        // The text that replaces %1 in the expected message; it is empty where the message names
        // no path or address.
        QString place;
        // Does both the setup and the failing call, so building a Failure touches no file until
        // the test runs it.
        std::function<void()> run;
    };

    // Only a UserError is caught; any other exception leaves the test function and fails it.
    static QString messageOf(const std::function<void()>& run) {
        try {
            run();
        } catch (const UserError& e) {
            return e.message();
        }
        // A run that throws nothing gives a text no expected message holds, so the comparison
        // fails and shows it.
        return QStringLiteral("(no failure)");
    }

    // An archive that holds the entry, written by the ZIP library alone (our writer refuses such names).
    void archiveWithEntry(const QString& archive, const QByteArray& entry) {
        int error = 0;
        // ZIP_TRUNCATE empties any archive already at that path, so the archive holds only the one
        // entry.
        zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        QVERIFY(z);
        static const char data[] = "evil";
        // Four bytes, without the array's terminating zero; the last argument 0 tells the library
        // not to free this static buffer.
        zip_source_t* s = zip_source_buffer(z, data, 4, 0);
        // The entry name goes to the library as given, so a name such as "../evil.txt" lands in
        // the archive.
        QVERIFY(zip_file_add(z, entry.constData(), s, 0) >= 0);
        // The archive is written only on zip_close; a non-zero result means there is no file to
        // unpack.
        QCOMPARE(zip_close(z), 0);
    }

    // A configuration folder with an archive, whose old files cannot be moved out of the way.
    Failure replacingFolder(bool reset) {
        // The trailing slash lets file names be appended directly, and the reset row names this
        // folder itself as the place.
        const QString cfg = path(QStringLiteral("Quorix.cfg/"));
        // The table, settings and file name live in shared pointers the lambda captures, so they
        // exist as long as the returned function, not just this call.
        auto table = std::make_shared<RecordTable>();
        auto settings = std::make_shared<std::unique_ptr<IniFile>>();
        auto dataFileName = std::make_shared<QString>(cfg + QStringLiteral("quorix.qfl"));
        // Reset names the configuration folder as the place; restore names the archive that backup
        // writes.
        return {reset ? cfg : cfg + QStringLiteral("Backup/backup.zip"), [=] {
                    QDir().mkpath(cfg);
                    // A file in the folder gives the move something to carry aside.
                    writeFile(cfg + QStringLiteral("click.wav"), "RIFF");
                    *settings = std::make_unique<IniFile>(cfg + QStringLiteral("quorix.ini"));
                    CreateNewRecordTable(*table);
                    table->append();
                    ConfigFolder folder(cfg, *table, *settings, *dataFileName);
                    // The backup is written before moving is broken, so restore has an archive to
                    // read.
                    folder.backup();
                    // The first file moves aside and then nothing moves any more, back neither: the old files
                    // stay where the message says.
                    auto calls = std::make_shared<int>(0);
                    folder.moveFile = [calls](const QString& from, const QString& to) {
                        // The count persists across calls: call 1 really renames, and every later
                        // call fails with errno EACCES, so the failure comes after one file has
                        // already moved.
                        if (++*calls == 1)
                            return std::rename(QFile::encodeName(from).constData(),
                                               QFile::encodeName(to).constData()) == 0;
                        errno = EACCES;
                        return false;
                    };
                    // restore returns a value and reset does not; the cast to void gives both
                    // branches of the conditional the same type.
                    reset ? folder.reset() : void(folder.restore());
                }};
    }

    // A CSV text of data rows, each the standard fields empty but those given.
    static QByteArray csvRows(const QList<QMap<int, QByteArray>>& rows) {
        QByteArray text;
        for (const auto& cells : rows) {
            QByteArrayList row;
            // Every row has Fld::StandardCount cells; a field absent from the map is empty, since
            // QMap::value returns a default byte array.
            for (int f = 0; f < Fld::StandardCount; ++f)
                row << cells.value(f);
            // Cells are separated by semicolons and each row ends in a newline; there is no header
            // row.
            text += row.join(';') + '\n';
        }
        return text;
    }

    Failure failure(const QString& name) {
        if (name == QLatin1String("archive entry outside the folder")) {
            const QString archive = path(QStringLiteral("backup.zip"));
            return {archive, [=] {
                        archiveWithEntry(archive, "../evil.txt");
                        // The target is the temporary folder with a trailing slash, which the
                        // entry's ../ would leave.
                        UnzipFile(archive, path(QString()) + QLatin1Char('/'));
                    }};
        }
        if (name == QLatin1String("damaged archive")) {
            const QString archive = path(QStringLiteral("damaged.zip"));
            return {archive, [=] {
                        writeFile(archive, "no archive at all");
                        // The row expects the constructor alone to fail, since the file holds
                        // plain text.
                        ZipReader reader(archive);
                    }};
        }
        if (name == QLatin1String("restore cannot move the old files")) return replacingFolder(false);
        if (name == QLatin1String("reset cannot move the old files")) return replacingFolder(true);
        if (name == QLatin1String("backup of a file that cannot be read")) {
            const QString folder = path(QStringLiteral("a.folder"));
            return {folder, [=] {
                        QDir().mkpath(folder);
                        // The row expects ZipFiles to refuse the folder as a file that cannot be
                        // read; its path is the place in the message.
                        ZipFiles(path(QStringLiteral("out.zip")), {folder});
                    }};
        }
        if (name == QLatin1String("CSV cell that does not fit its field")) {
            return {QString(), [] {
                        RecordTable table;
                        CreateNewRecordTable(table);
                        // Row 1 puts "abc" into Fld::Bewertung, and the expected messages name
                        // that row and field.
                        CsvImport(table).readText(csvRows({{{Fld::Kuerzel, "a"}, {Fld::Bewertung, "abc"}}}));
                    }};
        }
        if (name == QLatin1String("CSV quotation mark never closed")) {
            return {QString(), [] {
                        RecordTable table;
                        CreateNewRecordTable(table);
                        // The second row's title opens a quotation mark that no later cell closes;
                        // the message names row 2, though the text runs on.
                        CsvImport(table).readText(csvRows({{{Fld::Kuerzel, "a"}},
                                                           {{Fld::Kuerzel, "b"}, {Fld::Titel, "\"Faust"}},
                                                           {{Fld::Kuerzel, "c"}}}));
                    }};
        }
        if (name == QLatin1String("cover address that is not http")) {
            const QString url = QStringLiteral("ftp://example.org/cover.jpg");
            // Only the scheme is wrong, and the expected message names the whole address.
            return {url, [=] { HTTPGetToString(url); }};
        }
        if (name == QLatin1String("damaged translation file")) {
            const QString po = path(QStringLiteral("quorix.xx.po"));
            return {po, [=] {
                        writeFile(po, "msgstr \"x\"\n");
                        GettextCatalog::load(po);
                    }};
        }
        if (name == QLatin1String("record file of other fields")) {
            return {QString(), [] {
                        RecordTable table;
                        // Three fields only, far fewer than CheckRecordFields requires.
                        for (const char* field : {"Kuerzel", "Autor", "Titel"})
                            table.addFieldDef(QString::fromLatin1(field), FieldKind::Text, 100);
                        table.createTable();
                        CheckRecordFields(table);
                    }};
        }
        if (name == QLatin1String("one sort order too many")) {
            return {QString(), [] {
                        RecordTable table;
                        CreateNewRecordTable(table);
                        // Fields 1 to 20 are sorted one after another, so the highest number of
                        // sort orders is passed along the way.
                        for (int field = 1; field <= 20; ++field)
                            ToggleColumnSort(table, StandardFieldName(field));
                    }};
        }
        // An unknown name gives no place and a run that does nothing, so its row fails with "(no
        // failure)".
        return {QString(), [] {}};
    }

private slots:
    // A new temporary folder per test; every path the failures use lies inside it.
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dir_->isValid());
    }
    void cleanup() {
        // Back to German with no translation folder, the language the rows apply without a
        // catalogue, so the next test starts from it.
        Language::apply(QStringLiteral("de"), {});
        // Resetting the pointer removes the temporary folder and whatever the failure left in it.
        dir_.reset();
    }

    void toldInTheInterfaceLanguage_data();
    void toldInTheInterfaceLanguage();
};

void TestFailureMessages::toldInTheInterfaceLanguage_data() {
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("code");
    // The whole message, or its beginning where the system's own reason follows (ending with "…").
    QTest::addColumn<QString>("expected");
    // texts must follow the order of codes: German, English, French, Spanish.
    const auto add = [](const char* failure, const QStringList& texts) {
        const char* const codes[] = {"de", "en", "fr", "es"};
        // Each failure becomes four rows named "failure, code", one per language.
        for (int i = 0; i < 4; ++i)
            QTest::addRow("%s, %s", failure, codes[i])
                << QString::fromLatin1(failure) << QString::fromLatin1(codes[i]) << texts.at(i);
    };
    add("archive entry outside the folder",
        {u"Das Archiv \"%1\" wird nicht entpackt: der Eintrag \"../evil.txt\" nennt eine Datei in einem anderen "
         u"Ordner."_qs,
         u"The archive \"%1\" is not extracted: the entry \"../evil.txt\" names a file in another folder."_qs,
         u"L'archive « %1 » n'est pas extraite : l'entrée « ../evil.txt » désigne un fichier d'un autre dossier."_qs,
         u"El archivo comprimido «%1» no se extrae: la entrada «../evil.txt» designa un archivo de otra carpeta."_qs});
    // The trailing ellipsis marks where the ZIP library's own reason follows; that part is not
    // compared.
    add("damaged archive",
        {u"Das Archiv \"%1\" kann nicht gelesen werden: …"_qs, u"The archive \"%1\" cannot be read: …"_qs,
         u"L'archive « %1 » ne peut pas être lue : …"_qs, u"No se puede leer el archivo comprimido «%1»: …"_qs});
    add("restore cannot move the old files",
        {u"Fehler beim Wiederherstellen der Daten. Bitte beenden Sie Quorix und versuchen Sie, %1 von Hand zu "
         u"entpacken. …"_qs,
         u"Error while trying to restore data. Please exit Quorix and try to manually extract %1. …"_qs,
         u"Erreur lors de la restauration des données. Veuillez quitter Quorix et essayer d'extraire %1 "
         u"manuellement. …"_qs,
         u"Error al intentar restaurar los datos. Salga de Quorix e intente extraer %1 manualmente. …"_qs});
    add("reset cannot move the old files",
        {u"Fehler beim Zurücksetzen der Daten. Bitte schließen Sie Quorix und löschen Sie alle Dateien in %1. Starten "
         u"Sie Quorix dann neu. …"_qs,
         u"Error while trying to reset data. Please close Quorix and delete all files in %1. Then restart Quorix. …"_qs,
         u"Erreur lors de la réinitialisation des données. Veuillez fermer Quorix et supprimer tous les fichiers de "
         u"%1. Redémarrez ensuite Quorix. …"_qs,
         u"Error al intentar restablecer los datos. Cierre Quorix y borre todos los archivos de %1. Después vuelva a "
         u"iniciar Quorix. …"_qs});
    add("backup of a file that cannot be read",
        {u"Die Datei \"%1\" kann nicht gelesen werden: …"_qs, u"The file \"%1\" cannot be read: …"_qs,
         u"Le fichier « %1 » ne peut pas être lu : …"_qs, u"El archivo «%1» no se puede leer: …"_qs});
    add("CSV cell that does not fit its field",
        {u"Zeile 1, Feld \"Bewertung\": \"abc\" ist keine gültige ganze Zahl."_qs,
         u"Row 1, field \"Rating\": \"abc\" is not a valid integer value."_qs,
         u"Ligne 1, champ « Évaluation » : « abc » n’est pas un nombre entier valide."_qs,
         u"Fila 1, campo «Valoración»: «abc» no es un número entero válido."_qs});
    add("CSV quotation mark never closed",
        {u"Zeile 2: Ein Anführungszeichen wird nie geschlossen, so dass der Rest der Datei eine einzige Zelle "
         u"würde."_qs,
         u"Row 2: a quotation mark is never closed, so the rest of the file would become one cell."_qs,
         u"Ligne 2 : un guillemet n'est jamais fermé, si bien que le reste du fichier deviendrait une seule "
         u"cellule."_qs,
         u"Fila 2: unas comillas nunca se cierran, de modo que el resto del archivo se convertiría en una sola "
         u"celda."_qs});
    add("cover address that is not http",
        {u"\"%1\" ist keine http- oder https-Adresse."_qs, u"\"%1\" is not an http or https address."_qs,
         u"« %1 » n'est pas une adresse http ou https."_qs, u"«%1» no es una dirección http o https."_qs});
    add("damaged translation file",
        {u"Die Übersetzungsdatei \"%1\" ist in Zeile 1 beschädigt: msgstr ohne msgid."_qs,
         u"The translation file \"%1\" is damaged at line 1: msgstr without msgid."_qs,
         u"Le fichier de traduction « %1 » est endommagé à la ligne 1 : msgstr sans msgid."_qs,
         u"El archivo de traducción «%1» está dañado en la línea 1: msgstr sin msgid."_qs});
    add("record file of other fields",
        {u"Sie enthält nicht die Felder der Datensätze dieses Programms: sie hat 3 Felder statt mindestens 47."_qs,
         u"It does not hold the fields of this program's records: it has 3 fields instead of at least 47."_qs,
         u"Il ne contient pas les champs des notices de ce programme : il a 3 champs au lieu d'au moins 47."_qs,
         u"No contiene los campos de los registros de este programa: tiene 3 campos en lugar de al menos 47."_qs});
    add("one sort order too many",
        {u"Die Höchstzahl der Sortierungen ist erreicht."_qs, u"The maximum number of sort orders is reached."_qs,
         u"Le nombre maximal de tris est atteint."_qs, u"Se ha alcanzado el número máximo de ordenaciones."_qs});
}

void TestFailureMessages::toldInTheInterfaceLanguage() {
    QFETCH(QString, failure);
    QFETCH(QString, code);
    QFETCH(QString, expected);
    // Applying "de" must report false and every other code true; the translation folder comes from
    // the build.
    QCOMPARE(Language::apply(code, {QStringLiteral(QUORIX_TRANSLATIONS_DIR)}), code != QLatin1String("de"));
    const Failure f = this->failure(failure);
    const QString message = messageOf(f.run);
    // Every %1 in the expected text becomes the place, and an empty place just removes it.
    expected.replace(QLatin1String("%1"), f.place);
    // A trailing ellipsis turns the expected text into a prefix: it is chopped off and the message
    // must start with the rest.
    if (expected.endsWith(u'…')) {
        expected.chop(1);
        // QVERIFY2 prints the actual message when the prefix does not match.
        QVERIFY2(message.startsWith(expected), qPrintable(message));
    } else {
        QCOMPARE(message, expected);
    }
}

QTEST_GUILESS_MAIN(TestFailureMessages)
#include "test_failuremessages.moc"
