// Commands: what scope, state and handlers of a row make of a trigger.

#include "ui/main/actionregistry.h"

#include <QAction>

#include <gtest/gtest.h>

#include <string>

namespace {

using S = TQVXActionScope;
using O = TQVXActionOutcome;

// Handlers that name themselves in `ran`.
struct Handlers {
    // Holds the name of the handler that ran last; it stays the empty string when no handler ran,
    // which is what every non-Runs row expects.
    std::string ran;
    // The closure captures `this`, so the Handlers object must outlive the row that stores it; in
    // the loop below both live for one iteration only.
    std::function<void()> Named(const char *name) {
        return [this, name] { ran = name; };
    }
};

TEST(ActionRows, ScopeStateAndHandlersDecideWhatATriggerDoes) {
    // The four states are filled positionally: `none` is all false, `simple` and `pro` differ only
    // in the second field, and `runningPro` differs from `pro` only in the third.
    const TQVXActionState none{false, false, false}, simple{true, true, false}, pro{true, false, false},
        runningPro{true, false, true};
    // Each row says which handler slots get a handler (shared, Simple Mode only, Professional Mode
    // only), whether the command may run while a script runs, what its Enabled predicate answers,
    // and which outcome and handler name it expects.
    struct Row {
        const char *name;
        S scope;
        bool both, simpleOwn, proOwn, whileRunning;
        bool enabledByPredicate;
        TQVXActionState state;
        O expected;
        const char *handler; // what ran, for Runs
    } rows[] = {
        {"not built: no handler at all", S::Application, false, false, false, true, true, none, O::Disabled, ""},
        {"application command without a document", S::Application, true, false, false, true, true, none, O::Runs,
         "both"},
        {"document command without a document", S::Document, true, false, false, true, true, none, O::Disabled, ""},
        {"document command in Simple Mode", S::Document, true, false, false, true, true, simple, O::Runs, "both"},
        {"simple-only in Professional Mode is refused", S::SimpleOnly, true, false, false, true, true, pro,
         O::RefusedSimpleOnly, ""},
        {"simple-only in Simple Mode", S::SimpleOnly, true, false, false, true, true, simple, O::Runs, "both"},
        {"professional-only in Simple Mode is refused", S::ProfessionalOnly, true, false, false, true, true, simple,
         O::RefusedProfessionalOnly, ""},
        {"quiet professional command in Simple Mode does nothing", S::ProfessionalQuiet, true, false, false, true, true,
         simple, O::Ignored, ""},
        {"per-view handlers: Professional Mode", S::Document, false, true, true, true, true, pro, O::Runs, "pro"},
        {"per-view handlers: Simple Mode", S::Document, false, true, true, true, true, simple, O::Runs, "simple"},
        {"no Simple Mode handler yet: nothing happens there", S::Document, false, false, true, true, true, simple,
         O::Ignored, ""},
        {"locked while a script runs", S::Document, true, false, false, false, true, runningPro, O::Disabled, ""},
        {"stays enabled while a script runs", S::Document, true, false, false, true, true, runningPro, O::Runs, "both"},
        {"its predicate says no (nothing to undo)", S::Document, true, false, false, true, false, pro, O::Disabled, ""},
    };
    // A fresh Handlers and row for each case, so a name recorded by an earlier row cannot satisfy
    // a later row's check.
    for (const Row &r : rows) {
        Handlers h;
        // Only Scope and WhileRunning come from the row here; the handler slots and the predicate
        // are attached below, and only when the row asks for them.
        TQVXActionRow row{.Id = "X", .Text = "X", .Scope = r.scope, .WhileRunning = r.whileRunning};
        if (r.both) row.Run = h.Named("both");
        if (r.simpleOwn) row.RunSimple = h.Named("simple");
        if (r.proOwn) row.RunProfessional = h.Named("pro");
        // The flag is copied into the predicate by value, so the predicate does not refer to the
        // loop variable.
        const bool enabled = r.enabledByPredicate;
        row.Enabled = [enabled] { return enabled; };
        EXPECT_EQ(ActionOutcome(row, r.state), r.expected) << r.name;
        // The handler must be non-null exactly when the outcome is Runs; for example, the per-view
        // Simple Mode row has both RunSimple and RunProfessional, gets RunSimple, and records
        // "simple".
        const auto *handler = ActionHandler(row, r.state);
        EXPECT_EQ(handler != nullptr, r.expected == O::Runs) << r.name;
        // Calling the chosen handler writes its name into `ran`, which is then compared with the
        // row's expected handler text.
        if (handler) (*handler)();
        EXPECT_EQ(h.ran, r.handler) << r.name;
    }
}

TEST(ActionRows, TheRegistryEnablesRunsAndRefusesByTheRows) {
    // Parent object for the actions the registry creates.
    QObject owner;
    // The registry reads the state through the lambda below on each update, so assigning
    // ScriptRuns later takes effect at the next UpdateEnabled without building the actions again.
    TQVXActionState state{true, true, false};
    std::vector<O> refused;
    int saved = 0, selected = 0;
    // The second callback is given each refused outcome, so the test can see why a trigger did
    // nothing.
    TQVXActionRegistry registry(
        &owner, [&] { return state; }, [&](O why) { refused.push_back(why); });
    // Export1 has no Run handler, like the "not built" row above, so it ends up disabled and
    // IsBuilt reports false.
    registry.CreateAll({{.Id = "Save1",
                         .Text = "Save",
                         .Shortcut = "Ctrl+S",
                         .Scope = S::Document,
                         .WhileRunning = false,
                         .Run = [&] { ++saved; }},
                        {.Id = "SelectAll1",
                         .Text = "Select All",
                         .Scope = S::ProfessionalOnly,
                         .Checkable = true,
                         .Run = [&] { ++selected; }},
                        {.Id = "Export1", .Text = "Export...", .Scope = S::Document}},
                       nullptr);
    // Enabled flags follow the state only after UpdateEnabled, so it is called after CreateAll and
    // again after the state changes.
    registry.UpdateEnabled();
    EXPECT_EQ(registry.Get("Save1")->shortcut(), QKeySequence("Ctrl+S"));
    EXPECT_TRUE(registry.Get("SelectAll1")->isCheckable());
    EXPECT_TRUE(registry.Get("Save1")->isEnabled());
    EXPECT_TRUE(registry.Get("SelectAll1")->isEnabled()) << "refused commands stay enabled to say why";
    EXPECT_FALSE(registry.Get("Export1")->isEnabled());
    EXPECT_FALSE(registry.IsBuilt("Export1"));

    // State {true, true, false} has the same values as `simple` above, so the ProfessionalOnly
    // command does not run; it reports RefusedProfessionalOnly once through the callback.
    registry.Get("SelectAll1")->trigger();
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(refused, std::vector<O>{O::RefusedProfessionalOnly});
    registry.Get("Save1")->trigger();
    EXPECT_EQ(saved, 1);

    // Save1 was created with WhileRunning false, so a running script disables it, as in the
    // "locked while a script runs" row.
    state.ScriptRuns = true;
    registry.UpdateEnabled();
    EXPECT_FALSE(registry.Get("Save1")->isEnabled());
    registry.Get("Save1")->trigger();
    EXPECT_EQ(saved, 1) << "a locked command does not run even when triggered";
}

} // namespace
