/*
 * Joins the step tables of all domains into one and plays a parsed scenario through it. A step's
 * command number is its row's place in that table, and language() gives the parser the patterns in
 * the same order, so parser and runner agree on what each number means.
 */
#include "apps/sim/runner.hpp"

#include <ostream>

#include "apps/sim/run.hpp"
#include "apps/sim/steps.hpp"

namespace busline::sim {

const StepRows& step_table() {
    static const StepRows all = [] {
        StepRows rows;
        for (const StepRows& domain : {action_steps(), hold_steps(), ui_expectations(), store_expectations(),
                                       physics_expectations(), camera_expectations(), audio_expectations(),
                                       object_expectations(), platform_expectations(), guide_expectations()})
            rows.insert(rows.end(), domain.begin(), domain.end());
        return rows;
    }();
    return all;
}

// Deriving from Run here keeps run.hpp out of the public header.
struct Runner::Impl : Run {
    using Run::Run;
};

Runner::Runner(RunOptions options, std::ostream& out) : impl_(std::make_unique<Impl>(std::move(options), out)) {}

Runner::~Runner() = default;

const Language& Runner::language() {
    static const Language patterns = [] {
        Language all;
        for (const StepRow& row : step_table()) all.push_back(row.pattern);
        return all;
    }();
    return patterns;
}

int Runner::run(const Scenario& scenario) {
    Run& r = *impl_;
    r.scenario = &scenario;
    // A scenario that checks nothing would pass for ever.
    if (scenario.steps.empty()) r.fail("the scenario has no steps");
    for (const Step& step : scenario.steps) {
        r.line = step.line;
        // A failed step does not end the loop. at() throws if the scenario was parsed with a
        // longer language than this table.
        step_table().at(step.command).carry_out(r, step.args);
    }
    // Must follow the last step, and precede the verdict so that a sound file error counts.
    r.write_mix();
    if (r.failures == 0)
        r.out << scenario.file << ": all " << r.expectations << " expectations met\n";
    else
        r.out << scenario.file << ": " << r.failures << " failures, " << r.expectations << " expectations\n";
    return r.failures;
}

}  // namespace busline::sim
