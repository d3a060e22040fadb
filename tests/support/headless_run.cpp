#include "support/headless_run.h"

std::vector<std::string> headless_run(const std::vector<std::string>& extra, const run_choices& choices)
{
    std::vector<std::string> args = {"--headless", "--clock", choices.clock, "--seed", "1"};
    if (!choices.keys.empty()) args.insert(args.end(), {"--keys", choices.keys});
    if (!choices.data.empty()) args.insert(args.end(), {"--data", choices.data});
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
}
