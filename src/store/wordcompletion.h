#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// Word completion of the record editor's name fields: which word is being typed, which stored values go on from it,
// and what taking one makes of the text. A word runs back from the caret to the nearest delimiter; the blank is no
// delimiter, so a word can hold several words of a name («Hans Mül»).

// Where the word before the caret starts and how many characters it has.
struct CompletionWord {
    int start = 0;
    int length = 0;
};

// The text after taking an entry, and where the caret goes.
struct CompletedText {
    QString text;
    int caret = 0;
};

// Fewest characters a word needs before anything is offered.
inline constexpr int MinCompletionLength = 5;

// True for the 21 characters that end a word: tab, line feed, carriage return and !"'(),-./:;=?[\]{}.
bool IsCompletionDelimiter(QChar c);

// The word that ends at the caret (a position from 0 to the text's length).
CompletionWord WordBeforeCaret(const QString& text, int caret);

// The words sorted without regard to case; a word equal to an earlier one apart from case is dropped.
QStringList CompletionWordList(const QStringList& words);

// The entries of a list made by CompletionWordList that begin with the word, case ignored, in list order. Entries
// holding "?" are never offered; a word shorter than MinCompletionLength gets nothing.
QStringList CompletionCandidates(const QStringList& sortedWords, const QString& word);

// The text with the word replaced by the entry and one blank; the caret stands after the blank.
CompletedText TakeCompletion(const QString& text, const CompletionWord& word, const QString& entry);
