// The outputs a run writes from its start, opened all or none: a run
// refused because one of them cannot be opened (no inode or descriptor
// left, an interrupt while a FIFO waits for its reader) leaves every file
// as it was.
//
// Each file is opened as it is, without O_TRUNC, or created when it is not
// there; only once every one is open are the regular files among them
// emptied, and a failure before that removes the files made on the way. So
// an output keeps what it is: the same file (its links, owner, mode, a bind
// mount over it), a device, a FIFO or /dev/stdout, which a new file renamed
// into place could not be.
#pragma once
#include <string>
#include <vector>

struct output_to_create {
    std::string path;  // empty: no output
    // False for a file that another writer opens itself (ffmpeg): it is only
    // created when missing, and not held open.
    bool keep_open = true;
    int fd = -1;  // after create_outputs: open for writing, close-on-exec, emptied
};

// Opens or creates every output; false with a message naming the file and
// the reason, with every file as it was and nothing left open.
bool create_outputs(std::vector<output_to_create>& outputs, std::string& error);

// The output's descriptor for its writer, which owns it from then on.
int take_output(output_to_create& output);

// Closes the descriptors no writer took (after a writer failed).
void close_outputs(std::vector<output_to_create>& outputs);
