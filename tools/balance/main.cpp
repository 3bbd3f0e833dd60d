// redline-balance: the career's balance simulator, driven by tools/balance_report.py.
//
//   redline-balance plan STATE        the career's economy for a bike state, as CSV
//   redline-balance races             reads "level seed state bike speed" lines on standard
//                                     input, races each headless, writes one CSV row per race
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "app/BalanceRace.h"
#include "app/CareerPlan.h"
#include "platform/runtime/Paths.h"

namespace {

int Usage() {
    std::fputs(
        "usage: redline-balance plan upgraded|stock\n"
        "       redline-balance races < jobs   (lines: level seed state bike speed)\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "plan") {
        app::PlanStrategy strategy;
        if (argc != 3 || !app::ParsePlanStrategy(argv[2], strategy)) return Usage();
        const auto plan = app::PlanCareer(scenes::CareerBikes(), strategy);
        std::fputs(app::PlanCsv(plan, strategy).c_str(), stdout);
        return 0;
    }
    if (command != "races" || argc != 2) return Usage();
    std::fputs(app::RowCsvHeader().c_str(), stdout);
    std::string line;
    int lineNo = 0;
    while (std::getline(std::cin, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::istringstream in(line);
        app::RaceJob job;
        if (!(in >> job.level >> job.seed >> job.state >> job.bike >> job.speed) || job.level < 0 ||
            job.level > 29 || job.bike < 0 || job.bike > 4 || job.speed < 0) {
            std::fprintf(stderr,
                         "redline-balance: line %d: expected 'level seed state bike speed'\n",
                         lineNo);
            return 2;
        }
        std::fputs(app::RowCsv(app::RunRace(job)).c_str(), stdout);
        std::fflush(stdout);
    }
    return 0;
}
