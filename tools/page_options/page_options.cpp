// Writes what the web page must know of the program's options, from their
// table, as JSON: those it refuses, by their name in the query, with its
// reason, and those it takes but leaves out of its help. A native program,
// run by the native build; the web build puts what it writes into the page.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/options.h"

static std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

// An option's names as the query gives them: without their dashes.
static std::vector<std::string> query_names(const option_row& o)
{
    std::vector<std::string> names = {std::string(o.name).substr(2)};
    if (o.short_name) names.push_back(std::string(o.short_name).substr(1));
    return names;
}

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: page_options FILE.json\n");
        return 2;
    }
    std::string refused;
    std::string hidden;
    for (const option_row& o : option_table())
        for (const std::string& name : query_names(o)) {
            if (const char* reason = page_refusal(o))
                refused += std::string(refused.empty() ? "" : ",\n") + "    " + quoted(name) + ": " + quoted(reason);
            else if (o.page_hides)
                hidden += std::string(hidden.empty() ? "" : ", ") + quoted(name);
        }
    std::ofstream out(argv[1]);
    out << "{\n  \"refused\": {\n" << refused << "\n  },\n  \"hidden\": [" << hidden << "]\n}\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "page_options: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
