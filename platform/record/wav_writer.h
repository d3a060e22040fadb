// A 16-bit PCM stereo WAV file written as the sound comes, its header
// patched with the sizes at the end.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class wav_writer {
public:
    ~wav_writer();
    // Creates the file with a provisional header; false with a message.
    bool open(const std::string& path, int rate, std::string& error);
    bool is_open() const { return file != nullptr; }
    // Appends `frames` stereo frames; false with a message.
    bool write(const int16_t* samples, int frames, std::string& error);
    // Patches the header and closes the file; false with a message.
    bool close(std::string& error);

private:
    bool fail(const char* what, std::string& error);
    std::FILE* file = nullptr;
    std::string path;
    int rate = 0;
    uint64_t data_bytes = 0;
};
