// Filling a sorted drop-down list with 10 000 pure components at once, with no display and in a
// real Qt combo box (offscreen), against the fairest plain code doing the same work: copying the
// entries into a vector and sorting it once, stably, with the same case-blind comparison.
//
// Each pair is BM_<What>/ours and BM_<What>/baseline; the OneByOne pairs show the cost of adding
// the entries one at a time, as the record-based fillers do. The repetitions run interleaved in
// random order (so that a slower stretch of the machine hits both sides alike); compare the
// medians.

#include "BenchMain.h"
#include "intake/QtUi.h"
#include "intake/ScriptedUi.h"
#include "intake/ui/ComboBox.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/TextCompare.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace intake::ui;

constexpr int kEntries = 10000;

const std::vector<CComboBox::Entry>& Entries() {
    static const std::vector<CComboBox::Entry> entries = [] {
        std::vector<CComboBox::Entry> made;
        unsigned seed = 12345;
        for (int i = 0; i < kEntries; ++i) {
            std::wstring name;
            for (int k = 0; k < 10; ++k) {
                seed = seed * 1103515245u + 12345u;
                name.push_back(static_cast<wchar_t>(L'A' + (seed >> 16) % 26));
            }
            made.push_back({name + L" " + std::to_wstring(i), i});
        }
        return made;
    }();
    return entries;
}

void Baseline(benchmark::State& state) {
    std::vector<CComboBox::Entry> list;
    for (auto _ : state) {
        list = Entries();
        std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
            return CompareNoCase(a.text, b.text) < 0;
        });
        benchmark::DoNotOptimize(list.data());
    }
}

// The list of a built form, emptied and filled again in each round.
void Fill(benchmark::State& state) {
    CDialog form({0, L"List", {{1, ControlKind::DropList, L"Pure components :"}}});
    form.CreateFromTemplate();
    CComboBox* list = form.GetComboBox(1);
    for (auto _ : state) {
        list->ResetContent();
        list->AddEntries(Entries());
        benchmark::DoNotOptimize(list->GetCount());
    }
    form.DestroyWindow();
}

// The same entries added one by one, as the record-based fillers add them.
void FillOneByOne(benchmark::State& state) {
    CDialog form({0, L"List", {{1, ControlKind::DropList, L"Pure components :"}}});
    form.CreateFromTemplate();
    CComboBox* list = form.GetComboBox(1);
    for (auto _ : state) {
        list->ResetContent();
        for (const CComboBox::Entry& entry : Entries()) {
            list->AddEntry(entry.text, entry.value);
        }
        benchmark::DoNotOptimize(list->GetCount());
    }
    form.DestroyWindow();
}

void QtApplication() {
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
}

void SortedListScripted(benchmark::State& state) {
    state.SetLabel("Sorted list of 10 000 entries, scripted, vs one stable sort");
    state.counters["goal"] = 1.5;
    CScriptedUi ui;
    Fill(state);
}

void SortedListQt(benchmark::State& state) {
    state.SetLabel("Sorted list of 10 000 entries, Qt, vs one stable sort");
    state.counters["goal"] = 3.0;
    QtApplication();
    CQtUi ui;
    Fill(state);
}

void OneByOneScripted(benchmark::State& state) {
    state.SetLabel("Sorted list filled one entry at a time, scripted (for comparison)");
    CScriptedUi ui;
    FillOneByOne(state);
}

void OneByOneQt(benchmark::State& state) {
    state.SetLabel("Sorted list filled one entry at a time, Qt (for comparison)");
    QtApplication();
    CQtUi ui;
    FillOneByOne(state);
}

void Register(const char* name, void (*function)(benchmark::State&)) {
    benchmark::RegisterBenchmark(name, function)
        ->Unit(benchmark::kMillisecond)
        ->ReportAggregatesOnly(false);
}

} // namespace

int main(int argc, char** argv) {
    Entries();
    Register("BM_SortedListScripted/ours", SortedListScripted);
    Register("BM_SortedListScripted/baseline", Baseline);
    Register("BM_SortedListQt/ours", SortedListQt);
    Register("BM_SortedListQt/baseline", Baseline);
    Register("BM_SortedListOneByOneScripted/ours", OneByOneScripted);
    Register("BM_SortedListOneByOneScripted/baseline", Baseline);
    Register("BM_SortedListOneByOneQt/ours", OneByOneQt);
    Register("BM_SortedListOneByOneQt/baseline", Baseline);
    return RunInterleaved(argc, argv);
}
