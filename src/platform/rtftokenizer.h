#pragma once

#include <QByteArray>

// Splits RTF text into its lexical tokens: braces, control words, control symbols, \'hh bytes and runs of plain
// text. Line feeds and carriage returns in the text carry no meaning in RTF and are dropped. Any input, however
// malformed, yields a finite sequence of tokens.
class RtfTokenizer {
public:
    enum class Kind { End, GroupStart, GroupEnd, Word, Symbol, HexByte, Text, Binary };
    struct Token {
        Kind kind = Kind::End;
        QByteArray word;        // Word: the letters of the control word
        int param = 0;          // Word: its numeric parameter, clamped to the range of int
        bool hasParam = false;  // Word: whether it had one
        char symbol = 0;        // Symbol: the character after the backslash
        unsigned char byte = 0; // HexByte: the byte it stands for
        QByteArray text;        // Text: the run of bytes; Binary: the data of \bin
    };

    explicit RtfTokenizer(const QByteArray& rtf) : rtf_(rtf) {}
    // The next token; Kind::End at the end of the input and on every call after it.
    Token next();

private:
    Token controlToken();

    QByteArray rtf_;
    int pos_ = 0;
};
