#pragma once

#include <QString>

// Plays WAV files through a command-line player found on the system, started without a shell.
class SoundPlayer {
public:
    // Starts playing the file and returns at once; does nothing when the file or a player is missing.
    static void play(const QString& wavFile);
};
