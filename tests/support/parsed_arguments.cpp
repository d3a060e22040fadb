#include "support/parsed_arguments.h"

#include <sstream>

parsed_arguments parse_arguments(std::vector<const char*> args)
{
    args.insert(args.begin(), "velmarik");
    parsed_arguments p;
    std::ostringstream out;
    std::ostringstream err;
    p.status = parse_command_line(static_cast<int>(args.size()), args.data(), p.line, out, err);
    p.out = out.str();
    p.err = err.str();
    return p;
}
