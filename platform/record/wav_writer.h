// A 16-bit PCM stereo WAV file written as the sound comes. In a file, the
// header's sizes count the first sound written, then follow the sound about
// once a second, so that a run that dies keeps a playable file holding all
// but about its last second, and are exact at the end; a pipe or another
// output that cannot be sought back to gets them at their maximum, which
// tells readers to play until the stream ends.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

class wav_writer {
public:
    ~wav_writer();
    // Starts the file `path` on its open, empty descriptor `fd`, which it
    // owns from then on, with a header for what it holds so far; false with
    // a message.
    bool open(const std::string& path, int fd, int rate, std::string& error);
    bool is_open() const { return file != nullptr; }
    // Appends `frames` stereo frames; false with a message.
    bool write(const int16_t* samples, int frames, std::string& error);
    // Gives the header its final sizes and closes the file; false with a
    // message.
    bool close(std::string& error);

private:
    bool fail(const char* what, std::string& error);
    bool write_sizes();
    std::FILE* file = nullptr;
    // The file's descriptor, which `file` writes into and closes with it.
    int fd = -1;
    std::string path;
    int rate = 0;
    uint64_t data_bytes = 0;
    // Whether the header can be written again (a regular file), and the
    // data size at which it is next.
    bool seekable = false;
    uint64_t next_sizes = 0;
};
