// A private temporary folder for one test.
#pragma once
#include <string>

// A new folder under the test's temporary folder, named after `what`, that
// no other test or run shares; removed with all it holds when the object
// goes.
struct scratch_folder {
    explicit scratch_folder(const std::string& what);
    ~scratch_folder();
    scratch_folder(const scratch_folder&) = delete;
    scratch_folder& operator=(const scratch_folder&) = delete;

    // `name` inside it.
    std::string operator/(const std::string& name) const { return path + "/" + name; }

    std::string path;  // empty when it could not be made
};
