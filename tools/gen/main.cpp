// Placeholder until the generator lands: writes empty data files.
#include <cstdio>
#include <string>
int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const char* names[] = {"01", "02", "03", "04", "05", "06", "07", "09", "10", "11", "12",
                           "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23"};
    std::string cmd = std::string("mkdir -p ") + argv[1];
    if (std::system(cmd.c_str()) != 0) return 1;
    for (const char* n : names) {
        FILE* f = std::fopen((std::string(argv[1]) + "/VELMARIK." + n).c_str(), "wb");
        if (!f) return 1;
        std::fclose(f);
    }
    return 0;
}
