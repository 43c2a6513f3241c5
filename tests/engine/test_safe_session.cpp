// KrvSafeSession and the session provider against a scripted runtime.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "engine/SafeSession.h"
#include "engine/SessionProvider.h"

namespace sharpener {
namespace {

// The spelling matters: keyOf cuts these names at "Execution", which makes the keys "CUDA", "Dml"
// and "CPU" used in the scripts.
const std::string CUDA = "CUDAExecutionProvider";
const std::string DML = "DmlExecutionProvider";
const std::string CPU = "CPUExecutionProvider";

// Turns a provider list into the short key that scripts and logs share, keeping order and
// duplicates: {DML, CPU} gives "Dml,CPU" and an empty list gives "". A name without "Execution" is
// kept whole.
std::string keyOf(const std::vector<std::string>& providers) {
    std::string key;
    for (const auto& p : providers) {
        if (!key.empty()) key += ',';
        key += p.substr(0, p.find("Execution"));
    }
    return key;
}

// Applying the flag does nothing here, because no real runtime is listening. ScriptedSession reads
// the flag itself through terminateRequested.
class ScriptedRunOptions : public RunOptions {
protected:
    void applyTerminate(bool) override {}
};

// Sessions fail to be created or to run for the provider lists named in the script
// ("CUDA,CPU", "CPU", "" for an empty list); a set terminate flag fails every run.
class ScriptedOrt : public OrtEntryPoint {
public:
    std::vector<std::string> available{CPU};
    // Keys are matched whole, so "CUDA,CPU" in a script does not affect a session made for "CPU".
    // Tests may change the sets between calls, as they are looked up at each creation or run.
    std::set<std::string> failCreate, failRun;
    std::vector<std::string> created;  // provider-list keys, one per attempt
    std::vector<SessionSettings> settingsSeen;
    std::vector<std::filesystem::path> modelsSeen;
    // One key per attempted run, failed ones included, which is how a retry and the session it
    // used become visible.
    std::vector<std::string> runs;

    std::vector<std::string> availableProviders() override { return available; }
    // Defined further down because it needs the complete ScriptedSession, which in turn uses this
    // class's log.
    std::unique_ptr<InferenceSession> createSession(const std::filesystem::path& model,
                                                    const SessionSettings& settings) override;
    std::unique_ptr<RunOptions> createRunOptions() override { return std::make_unique<ScriptedRunOptions>(); }
};

// Keeps a reference to the runtime that made it, so that ScriptedOrt must outlive the session. Its
// key stands for the provider list and decides whether a run fails.
class ScriptedSession : public InferenceSession {
public:
    ScriptedSession(ScriptedOrt& ort, std::string key) : _ort(ort), _key(std::move(key)) {}
    // The key is part of the input name, so a test can tell which session the wrapper is using
    // without running it.
    std::vector<std::string> inputNames() const override { return {"in@" + _key}; }
    std::vector<Tensor> run(const std::string& inputName, const Tensor& input, RunOptions& options) override {
        // Logged before either throw, so failed runs count too. The terminate flag is tested ahead
        // of the script, so a cancelled run reports "terminated" even on a key that is set to
        // fail.
        _ort.runs.push_back(_key);
        if (options.terminateRequested()) throw std::runtime_error("terminated on " + _key);
        if (_ort.failRun.count(_key)) throw std::runtime_error("run failed on " + _key);
        // The first output echoes the first input sample and the second holds the length of the
        // input name. Together they show that both arguments arrived.
        return {Tensor{{1}, {input.data.at(0)}}, Tensor{{1}, {static_cast<float>(inputName.size())}}};
    }

private:
    ScriptedOrt& _ort;
    std::string _key;
};

std::unique_ptr<InferenceSession> ScriptedOrt::createSession(const std::filesystem::path& model,
                                                             const SessionSettings& settings) {
    const std::string key = keyOf(settings.providers);
    // All three logs are written before the scripted failure, so a failed attempt leaves its key,
    // settings and model path behind.
    created.push_back(key);
    settingsSeen.push_back(settings);
    modelsSeen.push_back(model);
    if (failCreate.count(key)) throw std::runtime_error("create failed on " + key);
    return std::make_unique<ScriptedSession>(*this, key);
}

// A single sample, because the scripted session echoes just the first one; the echo then equals
// the whole input.
const Tensor kInput{{1}, {0.25f}};

// One row of the fallback table: what the script makes fail, then what must be seen after
// construction and after one run. When createError is set the test stops after construction, so
// the later fields and onCpuAfterConstruction are not looked at.
struct FallbackCase {
    const char* name;
    std::vector<std::string> providers;
    std::set<std::string> failCreate, failRun;
    // "" when creation succeeds, else the message that escapes the constructor.
    std::string createError;
    // Attempts seen after construction, and the state then.
    std::vector<std::string> createdAfterConstruction;
    bool onCpuAfterConstruction;
    // "" when the run succeeds, else the message that escapes run().
    std::string runError;
    std::vector<std::string> runsSeen;
    // The log is not cleared in between, so this list repeats the attempts made during
    // construction.
    std::vector<std::string> createdAfterRun;
    bool onCpuAfterRun;
    // The run is ended by the terminate flag, as a cancel does.
    bool cancelled = false;
};

class SafeSessionFallback : public ::testing::TestWithParam<FallbackCase> {};

// Builds a session by the script, runs it once, and compares the logs and the wrapper's state with
// the table row. The rule under test: a failure on a list that is not purely CPU leads to one new
// attempt on the CPU alone, while a failure there, or a cancelled run, goes straight to the
// caller.
TEST_P(SafeSessionFallback, FollowsTheOneTimeSwitchToTheCpu) {
    const FallbackCase& c = GetParam();
    // The pass feeds tiles through runInto, which must fall back exactly as run does.
    for (const bool viaRunInto : {false, true}) {
        SCOPED_TRACE(viaRunInto ? "runInto" : "run");
        // A new runtime for each pass keeps the logs of run and runInto apart.
        auto ort = std::make_shared<ScriptedOrt>();
        ort->failCreate = c.failCreate;
        ort->failRun = c.failRun;
        // The thread count 3 is an arbitrary marker that must survive the switch to the CPU.
        const SessionSettings settings{3, c.providers};

        // With both creations failing, the message that escapes is the one from the CPU attempt,
        // so the text shows which failure was passed on.
        if (!c.createError.empty()) {
            try {
                _krv_make_session(ort, "model.onnx", settings);
                FAIL() << "creation should fail";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), c.createError);
            }
            EXPECT_EQ(ort->created, c.createdAfterConstruction);
            // There is no session to run, so the loop goes on to the other pass.
            continue;
        }
        const auto session = _krv_make_session(ort, "model.onnx", settings);
        EXPECT_EQ(ort->created, c.createdAfterConstruction);
        EXPECT_EQ(session->onCpu(), c.onCpuAfterConstruction);

        ScriptedRunOptions options;
        // Set before the run, so the very first attempt ends with the terminated message. The
        // wrapper must not take that for a graphics failure: the row expects one run, no new
        // session and onCpu still false.
        if (c.cancelled) options.setTerminate();
        // Hides which of the two calls is used, so the checks below are the same for both. An
        // exception passes through to the caller.
        const auto firstOutput = [&] {
            if (!viaRunInto) return session->run("x", kInput, options)[0].data;
            Tensor out;
            session->runInto("x", kInput, out, options);
            return out.data;
        };
        if (c.runError.empty()) {
            EXPECT_EQ(firstOutput(), kInput.data);
        } else {
            try {
                firstOutput();
                FAIL() << "run should fail";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), c.runError);
            }
        }
        // Log order is part of the check: "CUDA,CPU" followed by "CPU" means the graphics run came
        // first and the retry second.
        EXPECT_EQ(ort->runs, c.runsSeen);
        EXPECT_EQ(ort->created, c.createdAfterRun);
        EXPECT_EQ(session->onCpu(), c.onCpuAfterRun);
        // Once on the CPU the settings say so, and nothing else of them changed.
        const bool switched = ort->created.size() > 1;
        // In the rows that get this far, a second creation is the switch to the CPU, and it
        // succeeded. {CPU, CPU} never switches, so its list must stay as given, with both entries.
        const std::vector<std::string> cpuOnly{CPU};
        EXPECT_EQ(session->settings().providers, switched ? cpuOnly : c.providers);
        EXPECT_EQ(session->settings().intraOpThreads, 3);
        // The retry must open the same model, so the path is checked for each creation attempt.
        for (const auto& model : ort->modelsSeen) EXPECT_EQ(model, "model.onnx");
    }
}

// The edge rows fix what counts as being on the CPU: each listed provider is the CPU and the list
// is not empty. So {CPU, CPU} counts and gets no retry, while {CPU, CUDA} and {} do not count and
// fall back. Rows that leave out the last field are not cancelled. The lambda turns each name into
// part of the test's name, so names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Table, SafeSessionFallback,
    ::testing::Values(
        FallbackCase{"GraphicsWorks",
                     {CUDA, CPU},
                     {},
                     {},
                     "",
                     {"CUDA,CPU"},
                     false,
                     "",
                     {"CUDA,CPU"},
                     {"CUDA,CPU"},
                     false},
        FallbackCase{"CpuOnlyWorks", {CPU}, {}, {}, "", {"CPU"}, true, "", {"CPU"}, {"CPU"}, true},
        FallbackCase{"CpuListedTwiceIsCpu",
                     {CPU, CPU},
                     {},
                     {"CPU,CPU"},
                     "",
                     {"CPU,CPU"},
                     true,
                     "run failed on CPU,CPU",
                     {"CPU,CPU"},
                     {"CPU,CPU"},
                     true},
        FallbackCase{"CpuCreateFailsWithoutRetry",
                     {CPU},
                     {"CPU"},
                     {},
                     "create failed on CPU",
                     {"CPU"},
                     true,
                     "",
                     {},
                     {},
                     true},
        FallbackCase{"GraphicsCreateFailsThenCpu",
                     {CUDA, CPU},
                     {"CUDA,CPU"},
                     {},
                     "",
                     {"CUDA,CPU", "CPU"},
                     true,
                     "",
                     {"CPU"},
                     {"CUDA,CPU", "CPU"},
                     true},
        FallbackCase{"BothCreatesFailWithTheCpuError",
                     {DML, CPU},
                     {"Dml,CPU", "CPU"},
                     {},
                     "create failed on CPU",
                     {"Dml,CPU", "CPU"},
                     false,
                     "",
                     {},
                     {},
                     false},
        FallbackCase{
            "EmptyListIsNotTheCpu", {}, {""}, {}, "", {"", "CPU"}, true, "", {"CPU"}, {"", "CPU"}, true},
        FallbackCase{"GraphicsRunFailsRetriedOnCpu",
                     {CUDA, CPU},
                     {},
                     {"CUDA,CPU"},
                     "",
                     {"CUDA,CPU"},
                     false,
                     "",
                     {"CUDA,CPU", "CPU"},
                     {"CUDA,CPU", "CPU"},
                     true},
        FallbackCase{"RetryFailurePropagatesWithoutAThirdTry",
                     {CUDA},
                     {},
                     {"CUDA", "CPU"},
                     "",
                     {"CUDA"},
                     false,
                     "run failed on CPU",
                     {"CUDA", "CPU"},
                     {"CUDA", "CPU"},
                     true},
        FallbackCase{"CpuRunFailsWithoutRetry",
                     {CPU},
                     {},
                     {"CPU"},
                     "",
                     {"CPU"},
                     true,
                     "run failed on CPU",
                     {"CPU"},
                     {"CPU"},
                     true},
        FallbackCase{"CpuFirstButNotOnlyIsGraphics",
                     {CPU, CUDA},
                     {},
                     {"CPU,CUDA"},
                     "",
                     {"CPU,CUDA"},
                     false,
                     "",
                     {"CPU,CUDA", "CPU"},
                     {"CPU,CUDA", "CPU"},
                     true},
        FallbackCase{"CancelledGraphicsRunKeepsTheProvider",
                     {CUDA, CPU},
                     {},
                     {},
                     "",
                     {"CUDA,CPU"},
                     false,
                     "terminated on CUDA,CPU",
                     {"CUDA,CPU"},
                     {"CUDA,CPU"},
                     false,
                     true}),
    [](const auto& info) { return std::string(info.param.name); });

// The graphics run fails and then the CPU session cannot be created. The error from that creation
// escapes, and session, settings and onCpu must all keep their old values, which means the wrapper
// may change them only once the new session exists.
TEST(SafeSession, FailedSwitchDuringARunLeavesTheWrapperAsItWas) {
    auto ort = std::make_shared<ScriptedOrt>();
    ort->failRun = {"CUDA,CPU"};
    ort->failCreate = {"CPU"};
    KrvSafeSession session(ort, "m.onnx", {0, {CUDA, CPU}});
    ScriptedRunOptions options;
    try {
        session.run("x", kInput, options);
        FAIL() << "run should fail";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "create failed on CPU");
    }
    EXPECT_FALSE(session.onCpu());
    EXPECT_EQ(session.settings().providers, (std::vector<std::string>{CUDA, CPU}));
    EXPECT_EQ(session.inputNames(), std::vector<std::string>{"in@CUDA,CPU"});
    // The graphics session is still the one in use.
    ort->failRun.clear();
    // Creating a CPU session is still scripted to fail, so this run can succeed only on the
    // graphics session that was kept.
    EXPECT_EQ(session.run("x", kInput, options)[0].data, kInput.data);
    EXPECT_EQ(ort->runs.back(), "CUDA,CPU");
}

// Cancelling belongs to the run options and not to the session. The log must show two runs on one
// created session, the first ended by the flag and the second complete.
TEST(SafeSession, NextJobAfterACancelRunsOnTheSameGraphicsSession) {
    auto ort = std::make_shared<ScriptedOrt>();
    KrvSafeSession session(ort, "m.onnx", {0, {CUDA, CPU}});
    ScriptedRunOptions cancelled;
    cancelled.setTerminate();
    EXPECT_THROW(session.run("x", kInput, cancelled), std::runtime_error);
    ScriptedRunOptions next;  // every job has new run options
    EXPECT_EQ(session.run("x", kInput, next).size(), 2u);
    EXPECT_EQ(ort->runs, (std::vector<std::string>{"CUDA,CPU", "CUDA,CPU"}));
    EXPECT_EQ(ort->created, std::vector<std::string>{"CUDA,CPU"});
}

// The Dml run fails, so both outputs come from the CPU retry. The first proves that the tensor was
// passed on and the second, 5 for the five letters of "image", that the input name was too.
TEST(SafeSession, RunPassesTheSameFeedAndOptionsToTheRetry) {
    auto ort = std::make_shared<ScriptedOrt>();
    ort->failRun = {"Dml"};
    KrvSafeSession session(ort, "m.onnx", {0, {DML}});
    ScriptedRunOptions options;
    const auto out = session.run("image", kInput, options);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].data, kInput.data);
    EXPECT_EQ(out[1].data, std::vector<float>{5.0f});  // the input name reached the retry
}

struct ProviderCase {
    std::vector<std::string> available;
    std::vector<std::string> chosen;
};

// The result follows a fixed order, CUDA, then DML, then CPU, whatever the order of the available
// list. Other names are dropped when one of these three is present; otherwise the list comes back
// unchanged, as in the Xnnpack row, and an empty list stays empty.
TEST(SessionSettingsRules, ProviderPreference) {
    const std::vector<ProviderCase> cases = {
        {{CPU}, {CPU}},
        {{CPU, CUDA}, {CUDA, CPU}},
        {{"AzureExecutionProvider", CPU, DML}, {DML, CPU}},
        {{"TensorrtExecutionProvider", CUDA, CPU, DML}, {CUDA, DML, CPU}},
        {{"XnnpackExecutionProvider", "AzureExecutionProvider"},
         {"XnnpackExecutionProvider", "AzureExecutionProvider"}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(keyOf(c.available));
        EXPECT_EQ(preferredProviders(c.available), c.chosen);
    }
}

// One less than the processor count, but at least 1 and at most 8: 4 gives 3, 1 gives 1, 16 gives
// 8. Zero stays 0. The largest 32-bit value guards the order of steps, since converting it to int
// before applying the limit would not give 8.
TEST(SessionSettingsRules, IntraOpThreadsLeaveOneProcessorFree) {
    const std::vector<std::pair<unsigned, int>> cases = {{0, 0}, {1, 1}, {2, 1},  {3, 2},
                                                         {4, 3}, {9, 8}, {16, 8}, {4294967295u, 8}};
    for (const auto& [processors, threads] : cases) {
        SCOPED_TRACE(processors);
        EXPECT_EQ(intraOpThreadCount(processors), threads);
    }
}

// The provider creates nothing until the first request, then hands out the same object each time.
// Comparing addresses and counting lookups shows that neither the model search nor the creation is
// repeated.
TEST(SessionProvider, CreatesOnceAndKeepsTheSession) {
    auto ort = std::make_shared<ScriptedOrt>();
    // Listed with the CPU first, so the CUDA-first settings checked below show that the preference
    // rule was applied. Likewise the 4 processors passed in become 3 threads.
    ort->available = {CPU, CUDA};
    int lookups = 0;
    SessionProvider provider(
        ort,
        [&] {
            ++lookups;
            return std::filesystem::path("found.onnx");
        },
        4);
    EXPECT_EQ(provider.current(), nullptr);
    KrvSafeSession& first = provider._get_sharpen_session();
    EXPECT_EQ(&provider._get_sharpen_session(), &first);
    EXPECT_EQ(provider.current(), &first);
    EXPECT_EQ(lookups, 1);
    ASSERT_EQ(ort->settingsSeen.size(), 1u);
    EXPECT_EQ(ort->settingsSeen[0].providers, (std::vector<std::string>{CUDA, CPU}));
    EXPECT_EQ(ort->settingsSeen[0].intraOpThreads, 3);
    EXPECT_EQ(ort->modelsSeen[0], "found.onnx");
}

// Both creations fail, so the first request throws and current() stays null. A later request must
// begin again from the model lookup and the full provider list, not from the CPU attempt that came
// last.
TEST(SessionProvider, FailedCreationStoresNothingAndTheNextCallStartsOver) {
    auto ort = std::make_shared<ScriptedOrt>();
    ort->available = {DML, CPU};
    ort->failCreate = {"Dml,CPU", "CPU"};
    std::filesystem::path model = "first.onnx";
    SessionProvider provider(
        ort, [&] { return model; }, 0);
    EXPECT_THROW(provider._get_sharpen_session(), std::runtime_error);
    EXPECT_EQ(provider.current(), nullptr);

    ort->failCreate.clear();
    model = "second.onnx";
    KrvSafeSession& session = provider._get_sharpen_session();
    EXPECT_FALSE(session.onCpu());  // graphics providers tried again
    // The first two keys belong to the failed request and the third to the new one, which
    // succeeded at once on the graphics list.
    EXPECT_EQ(ort->created, (std::vector<std::string>{"Dml,CPU", "CPU", "Dml,CPU"}));
    EXPECT_EQ(ort->modelsSeen.back(), "second.onnx");
    EXPECT_EQ(ort->settingsSeen.back().intraOpThreads, 0);  // processor count unknown
}

}  // namespace
}  // namespace sharpener
